#include "progress/GameMath.h"

#include "platform/assets/Registry.h"
#include "progress/SystemData.h"

#include <algorithm>
#include <cstdint>

namespace pb {

namespace {

// Rounds to float and stops the compiler from carrying more precision into the next
// operation or fusing a product and a sum into one multiply-add (either would shift the
// price tables by a coin here and there on some builds).
float ToFloat(float x) {
    volatile float rounded = x;
    return rounded;
}

float Mul(float a, float b) { return ToFloat(a * b); }
float Add(float a, float b) { return ToFloat(a + b); }

int ClampedLevel(const SkillInfo& row) {
    return std::clamp(SystemData::GetSkillLevel(row.skillType), 0, row.maxSkillLevel);
}

}  // namespace

SkillInfo GameMath::GetSkillInfo(SkillType skillType) {
    for (const SkillInfo& row : skillsInfo)
        if (row.skillType == skillType) return row;
    return skillsInfo[0];
}

float GameMath::CalcSkillMod(SkillType skillType) {
    const SkillInfo row = GetSkillInfo(skillType);
    const float level = static_cast<float>(ClampedLevel(row));
    return Add(Mul(row.addStat, level), 1.0f);
}

int GameMath::CalcSkillCost(SkillType skillType, SkillType addSkillLevels) {
    const SkillInfo a = GetSkillInfo(skillType);
    const SkillInfo b = GetSkillInfo(addSkillLevels);
    const int n = ClampedLevel(a) + ClampedLevel(b);
    float price = static_cast<float>(a.baseCost);
    for (int i = 0; i < n; ++i) price = Add(price, Mul(a.addCost, price));
    return TruncToInt(price);
}

int GameMath::CalcLevelCoins() {
    float coins = 123.0f;
    // The level number is read again before each step. Once the sum is past the int range
    // the result is saturated anyway, so a huge level number does not spin for seconds.
    for (int64_t i = 0; i < static_cast<int64_t>(SystemData::GetTotalLvl()) - 1; ++i) {
        coins = Add(coins, Mul(coins, 0.04f));
        if (coins >= 2147483648.0f) break;
    }
    return TruncToInt(coins);
}

bool GameMath::SkillIsMaxLevel(SkillType skillType) {
    const SkillInfo row = GetSkillInfo(skillType);
    return SystemData::GetSkillLevel(row.skillType) >= row.maxSkillLevel;
}

float GameMath::GetPlayerHp(float baseHp) {
    const SkillInfo row = GetSkillInfo(SkillType::Hp);
    const float level = static_cast<float>(ClampedLevel(row));
    return Add(Mul(row.addStat, level), baseHp);
}

float GameMath::GetPlayerThrowAngle() { return 0.0f; }

namespace {

int Saturated(int64_t sum) { return static_cast<int>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX)); }

}  // namespace

// Saturates instead of overflowing: a wildly edited save file can push a formula past
// the int range.
int GameMath::TruncToInt(float x) {
    if (x != x) return 0;
    if (x >= 2147483648.0f) return INT32_MAX;
    if (x <= -2147483648.0f) return INT32_MIN;
    return static_cast<int>(x);
}

int GameMath::AddSaturated(int a, int b) { return Saturated(static_cast<int64_t>(a) + b); }
int GameMath::SubtractSaturated(int a, int b) { return Saturated(static_cast<int64_t>(a) - b); }

// Upgrade panels name their skills in scene data ("skillType": "MoveSpd").
REGISTER_ENUM(SkillType, None, Hp, Acc, MoveSpd, AtkRange, AtkSpeed);

}  // namespace pb
