#pragma once
// The fixed skill table and the economy formulas built on it: upgrade prices, the
// multipliers that skill levels give to player statistics, the player's hit points and
// the coins paid for a won level. Skill levels and the level number are read from the
// progress store on every call; nothing is cached.
//
// All arithmetic is single-precision: every product and every sum is rounded to float
// (never kept wider, never fused into a multiply-add), and whole-number results are
// truncated toward zero at the very end. The price and coin tables players see depend on
// exactly this rounding.
#include "progress/SkillInfo.h"
#include "progress/SkillType.h"

#include <array>

namespace pb {

class GameMath {
public:
    // Rows in this order; AtkRange stands before MoveSpd on purpose (lookups go by
    // skillType, not by position). The float entries are the floats nearest the decimals
    // written (0.033333335 = 1/30, 0.06666667 = 1/15).
    static constexpr std::array<SkillInfo, 6> skillsInfo{{
        {SkillType::None, 0, 0, 0, 0.0f, 0.0f},
        {SkillType::Hp, 30, 3, 115, 0.15f, 0.5f},
        {SkillType::Acc, 15, 1, 70, 0.15f, 0.0f},
        {SkillType::AtkRange, 15, 1, 70, 0.15f, 0.033333335f},
        {SkillType::MoveSpd, 10, 2, 100, 0.04f, 0.15f},
        {SkillType::AtkSpeed, 15, 2, 0, 0.0f, 0.06666667f},
    }};

    // The first row for `skillType`; the all-zero None row when no row matches.
    static SkillInfo GetSkillInfo(SkillType skillType);
    // addStat x level + 1, the level clamped to 0..maxSkillLevel.
    static float CalcSkillMod(SkillType skillType);
    // Price of the next upgrade of `skillType`: its base cost grown once per level of
    // both skills (each clamped to its own maximum). Only the first skill's figures count.
    static int CalcSkillCost(SkillType skillType, SkillType addSkillLevels);
    // Coins for winning the current level: 123 grown by 4 % per level above the first.
    static int CalcLevelCoins();
    // The level (unclamped) has reached the row's maximum; true for None and unknown values.
    static bool SkillIsMaxLevel(SkillType skillType);
    // Half a hit point per Hp level (clamped to 0..30) on top of `baseHp`.
    static float GetPlayerHp(float baseHp);
    // Angle offset of a thrown pillow; accuracy has no effect yet.
    static float GetPlayerThrowAngle();

    // a + b and a - b held to the int range. Balances, level numbers and skill levels can
    // stand at its ends (a save file may hold any of them), so every sum of them goes
    // through these.
    static int AddSaturated(int a, int b);
    static int SubtractSaturated(int a, int b);
    // x truncated toward zero and held to the int range (NaN gives 0): a float near the
    // int limit rounds past it.
    static int TruncToInt(float x);
};

}  // namespace pb
