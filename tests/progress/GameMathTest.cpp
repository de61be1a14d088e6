// The skill table and the economy formulas, checked against the figures players see in
// the upgrade panels and on the win screen.
#include "progress/GameMath.h"

#include "platform/assets/Codec.h"
#include "progress/SystemData.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>

namespace pb {
namespace {

// Checks the skill prices, skill modifiers, player health and level coins of GameMath against
// fixed figures, then its saturating integer helpers and the JSON form of SkillType. The formulas
// take no levels as arguments but read them from the static SystemData::saveDataToFile, so a test
// writes the store first and calls the formula after. The store outlives a test, which is why the
// fixture resets it on both sides. The last two tests do not touch it and run without the fixture.
class GameMathTest : public ::testing::Test {
protected:
    void SetUp() override { SystemData::saveDataToFile = {}; }
    void TearDown() override { SystemData::saveDataToFile = {}; }

    // Writes the level as given, without clamping, so that out-of-range levels reach the formulas
    // under test. None and values outside the enumeration have no field in the store and change
    // nothing.
    static void SetLevel(SkillType s, int level) {
        SaveDataToFile& d = SystemData::saveDataToFile;
        switch (s) {
            case SkillType::Hp: d.hpLvl = level; break;
            case SkillType::Acc: d.accLvl = level; break;
            case SkillType::MoveSpd: d.moveSpeedLvl = level; break;
            case SkillType::AtkRange: d.atkRangeLvl = level; break;
            case SkillType::AtkSpeed: d.atkSpeedLvl = level; break;
            case SkillType::None: break;
        }
    }
};

// Bit-exact comparison: the formulas promise single-precision results to the last bit.
::testing::AssertionResult SameFloat(float expected, float actual) {
    // Comparing the bits is stricter than ==: it tells 0.0 from -0.0 and accepts a NaN only with
    // the same bits. The copy through memcpy is the well-defined way to read a float's
    // representation.
    uint32_t a = 0, b = 0;
    std::memcpy(&a, &expected, 4);
    std::memcpy(&b, &actual, 4);
    if (a == b) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected " << expected << ", got " << actual;
}

TEST_F(GameMathTest, SkillTableRowsHoldTheSkillFiguresInTableOrder) {
    // After the type come the maximum level, the level that opens the skill, the base price, the
    // price growth per level and the effect per level. For Hp that means 115 growing by 15% a
    // level, and 0.5 of effect for each of up to 30 levels.
    const SkillInfo expected[6] = {
        {SkillType::None, 0, 0, 0, 0.0f, 0.0f},
        {SkillType::Hp, 30, 3, 115, 0.15f, 0.5f},
        {SkillType::Acc, 15, 1, 70, 0.15f, 0.0f},
        {SkillType::AtkRange, 15, 1, 70, 0.15f, 1.0f / 30.0f},
        {SkillType::MoveSpd, 10, 2, 100, 0.04f, 0.15f},
        {SkillType::AtkSpeed, 15, 2, 0, 0.0f, 1.0f / 15.0f},
    };
    for (int i = 0; i < 6; ++i) EXPECT_EQ(GameMath::skillsInfo[i], expected[i]) << "row " << i;
}

TEST_F(GameMathTest, GetSkillInfoFindsTheRowByTypeAndFallsBackToNone) {
    // MoveSpd is the fifth row although its value is 3.
    EXPECT_EQ(GameMath::GetSkillInfo(SkillType::MoveSpd).maxSkillLevel, 10);
    EXPECT_EQ(GameMath::GetSkillInfo(SkillType::AtkRange).maxSkillLevel, 15);
    EXPECT_EQ(GameMath::GetSkillInfo(SkillType::Hp).levelToOpen, 3);
    // None of these is an enumerator's value, so a lookup that used the value as an index would
    // read outside the six rows. The answer has to be the all-zero None row.
    for (int v : {6, -1, 1000, INT_MIN}) {
        const SkillInfo row = GameMath::GetSkillInfo(static_cast<SkillType>(v));
        EXPECT_EQ(row, SkillInfo{}) << v;
        EXPECT_EQ(row.skillType, SkillType::None) << v;
    }
}

// Both levels are stored unclamped before the call. The price is the first skill's base price
// times (1 + growth) once per level of both skills, with the fraction cut only at the end. Hp at 3
// gives 115 x 1.15^3 = 174.9, so 174; cutting after each step would already turn the 152 of level
// 2 into 151.
struct PriceCase {
    SkillType skill;
    int level;
    SkillType second;
    int secondLevel;
    int price;
};

TEST_F(GameMathTest, CalcSkillCostMatchesThePriceTable) {
    const PriceCase cases[] = {
        // Single-skill prices by levels bought.
        {SkillType::Hp, 0, SkillType::None, 0, 115}, {SkillType::Hp, 1, SkillType::None, 0, 132},
        {SkillType::Hp, 2, SkillType::None, 0, 152}, {SkillType::Hp, 3, SkillType::None, 0, 174},
        {SkillType::Hp, 4, SkillType::None, 0, 201}, {SkillType::Hp, 5, SkillType::None, 0, 231},
        {SkillType::Hp, 10, SkillType::None, 0, 465}, {SkillType::Hp, 15, SkillType::None, 0, 935},
        {SkillType::Acc, 0, SkillType::None, 0, 70}, {SkillType::Acc, 1, SkillType::None, 0, 80},
        {SkillType::Acc, 2, SkillType::None, 0, 92}, {SkillType::Acc, 3, SkillType::None, 0, 106},
        {SkillType::Acc, 4, SkillType::None, 0, 122}, {SkillType::Acc, 5, SkillType::None, 0, 140},
        {SkillType::Acc, 10, SkillType::None, 0, 283}, {SkillType::Acc, 15, SkillType::None, 0, 569},
        {SkillType::AtkRange, 0, SkillType::None, 0, 70}, {SkillType::AtkRange, 1, SkillType::None, 0, 80},
        {SkillType::AtkRange, 2, SkillType::None, 0, 92}, {SkillType::AtkRange, 3, SkillType::None, 0, 106},
        {SkillType::AtkRange, 4, SkillType::None, 0, 122}, {SkillType::AtkRange, 5, SkillType::None, 0, 140},
        {SkillType::AtkRange, 10, SkillType::None, 0, 283}, {SkillType::AtkRange, 15, SkillType::None, 0, 569},
        {SkillType::MoveSpd, 0, SkillType::None, 0, 100}, {SkillType::MoveSpd, 1, SkillType::None, 0, 104},
        {SkillType::MoveSpd, 2, SkillType::None, 0, 108}, {SkillType::MoveSpd, 3, SkillType::None, 0, 112},
        {SkillType::MoveSpd, 4, SkillType::None, 0, 116}, {SkillType::MoveSpd, 5, SkillType::None, 0, 121},
        {SkillType::MoveSpd, 10, SkillType::None, 0, 148},
        // MoveSpd tops out at 10 levels, so 15 growth steps need a second skill.
        {SkillType::MoveSpd, 10, SkillType::AtkSpeed, 5, 180},
        // Two-skill panel: MoveSpd's figures, n = 2 + 3.
        {SkillType::MoveSpd, 2, SkillType::AtkSpeed, 3, 121},
        // The second skill only adds levels; its own price figures do not count.
        {SkillType::Acc, 3, SkillType::Hp, 2, 140},
        // AtkSpeed as the first skill costs nothing whatever the levels.
        {SkillType::AtkSpeed, 7, SkillType::Hp, 4, 0},
        // Levels above the maximum (an edited file) count as the maximum; below 0 as 0.
        {SkillType::MoveSpd, 15, SkillType::None, 0, 148},
        {SkillType::Acc, 99, SkillType::AtkSpeed, 0, 569},
        {SkillType::Hp, -4, SkillType::None, 0, 115},
        {SkillType::Hp, 3, SkillType::MoveSpd, -10, 174},
        // Unknown values price like None.
        {static_cast<SkillType>(17), 0, SkillType::None, 0, 0},
        {SkillType::Acc, 2, static_cast<SkillType>(-3), 0, 92},
    };
    for (const PriceCase& c : cases) {
        SystemData::saveDataToFile = {};
        SetLevel(c.skill, c.level);
        // With a second skill the levels add up: MoveSpd 2 and AtkSpeed 3 make five steps of 4%,
        // 100 x 1.04^5 = 121.7, so 121. When the second is None this call writes nothing.
        SetLevel(c.second, c.secondLevel);
        EXPECT_EQ(GameMath::CalcSkillCost(c.skill, c.second), c.price)
            << "skill " << static_cast<int>(c.skill) << " at " << c.level << ", second "
            << static_cast<int>(c.second) << " at " << c.secondLevel;
    }
}

TEST_F(GameMathTest, CalcSkillCostRoundsEveryStepToFloat) {
    // Hp priced with its own level twice: 60 growth steps. A fused multiply-add (or wider
    // intermediates) gives 504159 here.
    SetLevel(SkillType::Hp, 30);
    EXPECT_EQ(GameMath::CalcSkillCost(SkillType::Hp, SkillType::Hp), 504160);
    // Each of the two levels is cut to 30 before they are added, so the stored 45 still gives 60
    // steps and the same price, not 90 steps.
    SetLevel(SkillType::Hp, 45);
    EXPECT_EQ(GameMath::CalcSkillCost(SkillType::Hp, SkillType::Hp), 504160);
}

struct ModCase {
    SkillType skill;
    int level;
    float mod;
};

TEST_F(GameMathTest, CalcSkillModIsExactAndClamped) {
    // The hexadecimal figures pin down the last bit. For MoveSpd at 7 the product 7 x 0.15 is
    // first rounded to 1.0500001; adding 1 then falls exactly between two floats and goes to the
    // even one, 2.0500002. A fused operation skips the first rounding and gives 2.05 rounded down,
    // 2.0499999.
    const ModCase cases[] = {
        // At the maximum level.
        {SkillType::MoveSpd, 10, 2.5f},
        {SkillType::AtkRange, 15, 1.5f},
        {SkillType::AtkSpeed, 15, 2.0f},
        {SkillType::Hp, 30, 16.0f},
        // Above it and below 0.
        {SkillType::MoveSpd, 11, 2.5f},
        {SkillType::AtkRange, 1000, 1.5f},
        {SkillType::AtkSpeed, INT_MAX, 2.0f},
        {SkillType::MoveSpd, -3, 1.0f},
        {SkillType::AtkSpeed, INT_MIN, 1.0f},
        // Accuracy has no effect at any level; None and unknown values give 1.
        {SkillType::Acc, 0, 1.0f},
        {SkillType::Acc, 7, 1.0f},
        {SkillType::Acc, 15, 1.0f},
        {SkillType::Acc, 40, 1.0f},
        {SkillType::None, 0, 1.0f},
        {static_cast<SkillType>(8), 0, 1.0f},
        // Levels where a fused multiply-add would land one ulp off.
        {SkillType::MoveSpd, 7, 0x1.066668p+1f},
        {SkillType::MoveSpd, 9, 0x1.2cccccp+1f},
        {SkillType::AtkRange, 9, 0x1.4cccccp+0f},
        {SkillType::AtkRange, 12, 0x1.666668p+0f},
        {SkillType::AtkSpeed, 6, 0x1.666668p+0f},
        {SkillType::AtkSpeed, 13, 0x1.dddde0p+0f},
    };
    for (const ModCase& c : cases) {
        SystemData::saveDataToFile = {};
        SetLevel(c.skill, c.level);
        EXPECT_TRUE(SameFloat(c.mod, GameMath::CalcSkillMod(c.skill)))
            << "skill " << static_cast<int>(c.skill) << " at " << c.level;
    }
}

// Health grows by addition, not by the skill modifier: base 3 at level 30 gives 3 + 30 x 0.5 = 18,
// while the modifier of 16 would give 48. All figures here are exact in binary, so the bitwise
// comparison does not hinge on rounding.
TEST_F(GameMathTest, GetPlayerHpAddsHalfAPointPerClampedLevel) {
    const struct {
        int level;
        float base;
        float hp;
    } cases[] = {
        {0, 3.0f, 3.0f}, {1, 3.0f, 3.5f}, {10, 3.0f, 8.0f}, {30, 3.0f, 18.0f},
        {31, 3.0f, 18.0f}, {500, 2.0f, 17.0f}, {-5, 3.0f, 3.0f}, {7, 0.25f, 3.75f},
    };
    for (const auto& c : cases) {
        SystemData::saveDataToFile = {};
        SystemData::saveDataToFile.hpLvl = c.level;
        EXPECT_TRUE(SameFloat(c.hp, GameMath::GetPlayerHp(c.base))) << "level " << c.level << ", base " << c.base;
    }
}

// The test is "at least the maximum", so a level past it, such as 31 for Hp, still counts as full.
// None and unknown types have a maximum of 0 and are therefore full at level 0, which leaves
// nothing to buy.
TEST_F(GameMathTest, SkillIsMaxLevelComparesTheUnclampedLevel) {
    const struct {
        SkillType skill;
        int level;
        bool max;
    } cases[] = {
        {SkillType::Hp, 29, false},      {SkillType::Hp, 30, true},      {SkillType::Hp, 31, true},
        {SkillType::MoveSpd, 9, false},  {SkillType::MoveSpd, 10, true}, {SkillType::MoveSpd, 250, true},
        {SkillType::Acc, 0, false},      {SkillType::Acc, 15, true},     {SkillType::AtkRange, 14, false},
        {SkillType::AtkSpeed, 16, true}, {SkillType::Hp, -1, false},     {SkillType::None, 0, true},
        {static_cast<SkillType>(6), 0, true}, {static_cast<SkillType>(-1), 0, true},
    };
    for (const auto& c : cases) {
        SystemData::saveDataToFile = {};
        SetLevel(c.skill, c.level);
        EXPECT_EQ(GameMath::SkillIsMaxLevel(c.skill), c.max) << "skill " << static_cast<int>(c.skill) << " at " << c.level;
    }
}

// The figures follow 123 x 1.04^(lvls - 1) with the fraction cut: level 2 gives 127.92, so 127.
// Level 426 is the last that fits, since another 4% on 2133411072 is about 2.22 billion, above
// INT_MAX.
TEST_F(GameMathTest, CalcLevelCoinsMatchesTheCoinTable) {
    const struct {
        int lvls;
        int coins;
    } cases[] = {
        {1, 123}, {2, 127}, {3, 133}, {4, 138}, {5, 143}, {10, 175}, {20, 259}, {21, 269},
        {30, 383}, {50, 840}, {100, 5973},
        // No growth below level 2.
        {0, 123}, {-7, 123}, {INT_MIN, 123},
        // The last level that fits the int range, and past it the result saturates.
        {426, 2133411072}, {427, INT_MAX}, {INT_MAX, INT_MAX},
    };
    for (const auto& c : cases) {
        SystemData::saveDataToFile.lvls = c.lvls;
        EXPECT_EQ(GameMath::CalcLevelCoins(), c.coins) << "lvls " << c.lvls;
    }
}

// Each formula is called before and after a change to the store, so a result cached from the first
// call would fail the second check.
TEST_F(GameMathTest, FormulasReadTheStoreOnEveryCall) {
    SystemData::saveDataToFile.lvls = 2;
    EXPECT_EQ(GameMath::CalcLevelCoins(), 127);
    SystemData::IncreaseLvl();
    EXPECT_EQ(GameMath::CalcLevelCoins(), 133);
    EXPECT_EQ(GameMath::CalcSkillCost(SkillType::Hp, SkillType::None), 115);
    SystemData::UpgradeSkillLevel(SkillType::Hp);
    EXPECT_EQ(GameMath::CalcSkillCost(SkillType::Hp, SkillType::None), 132);
}

// The pairs with INT_MIN on the right show why subtraction can't be done by adding the negated
// value: -INT_MIN is not an int. 0 - INT_MIN is one too large and saturates, while -1 - INT_MIN is
// exactly INT_MAX.
TEST(GameMathSums, SaturateAtTheIntRange) {
    const struct {
        int a, b, sum, difference;
    } cases[] = {
        {2, 3, 5, -1},
        {INT_MAX, 1, INT_MAX, INT_MAX - 1},
        {INT_MAX, INT_MAX, INT_MAX, 0},
        {INT_MIN, -1, INT_MIN, INT_MIN + 1},
        {INT_MIN, INT_MIN, INT_MIN, 0},
        {0, INT_MIN, INT_MIN, INT_MAX},
        {-1, INT_MIN, INT_MIN, INT_MAX},
        {INT_MAX, INT_MIN, -1, INT_MAX},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GameMath::AddSaturated(c.a, c.b), c.sum) << c.a << " + " << c.b;
        EXPECT_EQ(GameMath::SubtractSaturated(c.a, c.b), c.difference) << c.a << " - " << c.b;
    }
    // Converting a float outside the int range is undefined in C++, so the limits must be tested
    // before the cast. 2147483520 is the largest float below 2^31; INT_MAX itself turns into
    // 2147483648.0f as a float, so a check for "greater than INT_MAX" made in floats would let
    // that value through.
    const struct {
        float x;
        int truncated;
    } floats[] = {{2.9f, 2}, {-2.9f, -2}, {2147483520.0f, 2147483520}, {2147483648.0f, INT_MAX},
                  {1e30f, INT_MAX}, {-2147483648.0f, INT_MIN}, {-1e30f, INT_MIN}, {NAN, 0}};
    for (const auto& f : floats) EXPECT_EQ(GameMath::TruncToInt(f.x), f.truncated) << f.x;
}

TEST(SkillTypeInData, DesignersNameSkillsByTheirEnumerators) {
    const struct {
        const char* name;
        SkillType skill;
    } cases[] = {{"None", SkillType::None},       {"Hp", SkillType::Hp},
                 {"Acc", SkillType::Acc},         {"MoveSpd", SkillType::MoveSpd},
                 {"AtkRange", SkillType::AtkRange}, {"AtkSpeed", SkillType::AtkSpeed}};
    for (const auto& c : cases) {
        // Starts from a value that no name stands for. Starting from None would let the "None"
        // case pass even if Read() stored nothing.
        SkillType read = static_cast<SkillType>(-1);
        ReadContext ctx;
        ctx.file = "panel.json";
        Codec<SkillType>::Read(read, Json(c.name), ctx);
        EXPECT_EQ(read, c.skill) << c.name;
        // Writing must give back the name and not the number, so that written data can be read
        // again by the same names.
        EXPECT_EQ(Codec<SkillType>::Write(c.skill), Json(c.name));
    }
}

}  // namespace
}  // namespace pb
