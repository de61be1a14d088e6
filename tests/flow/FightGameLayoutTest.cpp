// The fight HUD: the level caption and balance, the tutorial overlay at level 1, the three
// one-time boost buttons with their prices and effects, and the button-showing operations.
#include "FlowTest.h"

namespace pb::test {
namespace {

// Drives the HUD of a loaded fight through button clicks and direct calls, then reads back labels,
// button visibility, the balance and the player's speed and attack delay. Each table row loads the
// fight again with its own level and balance, so a boost bought in one row does not reach the
// next. The helpers look objects up by path in the active scene on every call, so a reference
// taken before a reload must not be kept.
class FightGameLayoutTest : public FlowTest {};

TEST_F(FightGameLayoutTest, TheTutorialOverlayShowsAtLevelOneOnly) {
    const struct {
        int level;
        bool shown;
    } cases[] = {{1, true}, {2, false}, {8, false}};
    for (const auto& c : cases) {
        // No frame runs after the load, so the overlay's state has to be settled by loading alone.
        LoadFight(c.level, 0);
        EXPECT_EQ(Shown("FightCanvas/HUD/Tutorial"), c.shown) << "level " << c.level;
    }
}

TEST_F(FightGameLayoutTest, LevelAndCoinsWriteTheirLabels) {
    StartFight(2, 0);
    Hud().Level(17);
    // A debt is written with its sign; the label does not stop at zero.
    Hud().Coins(-40);
    EXPECT_EQ(TextOf("FightCanvas/HUD/Level"), "LEVEL 17");
    EXPECT_EQ(TextOf("FightCanvas/HUD/Coins"), "-40");
}

TEST_F(FightGameLayoutTest, BoostsCostTheirPriceAndWorkOncePerFight) {
    const struct {
        const char* button;
        int balance;
        bool bought;
    } cases[] = {
        {"FightCanvas/HUD/MoveBtn", 299, false},
        {"FightCanvas/HUD/MoveBtn", 300, true},
        {"FightCanvas/HUD/MoveBtn", 1000, true},
        {"FightCanvas/HUD/AtkBtn", 399, false},
        {"FightCanvas/HUD/AtkBtn", 400, true},
    };
    for (const auto& c : cases) {
        // The button's path picks both price and effect: "Move" costs 300 and raises speed,
        // otherwise 400 and a shorter attack delay.
        const bool move = std::string_view(c.button).find("Move") != std::string_view::npos;
        const int price = move ? 300 : 400;
        StartFight(2, c.balance);
        const float speed = Player().SpeedMove();
        const float delay = Attack().attackDelay;
        // With a speed of 0 the factor 1.5 would change nothing and the checks below could not
        // tell a boost from none.
        ASSERT_GT(speed, 0);

        Click(c.button);
        // Buying the move boost with 1000 leaves 700; with 299 it is refused and 299 stays.
        const int after = c.bought ? c.balance - price : c.balance;
        EXPECT_EQ(SystemData::GetScores(), after) << c.button << " " << c.balance;
        EXPECT_EQ(TextOf("FightCanvas/HUD/Coins"), std::to_string(c.bought ? after : c.balance));
        EXPECT_EQ(Shown(c.button), !c.bought);
        EXPECT_FLOAT_EQ(Player().SpeedMove(), move && c.bought ? speed * 1.5f : speed);
        EXPECT_FLOAT_EQ(Attack().attackDelay, !move && c.bought ? delay / 1.5f : delay);
        EXPECT_EQ(Saved().scores, c.balance) << "a purchase is saved with the next save only";

        // The hidden button takes no second press.
        Click(c.button);
        // In the 1000 row the 700 left would pay for a second boost, so it is the hidden button
        // that stops it, not the balance.
        EXPECT_EQ(SystemData::GetScores(), after);
        EXPECT_FLOAT_EQ(Player().SpeedMove(), move && c.bought ? speed * 1.5f : speed);
    }
}

TEST_F(FightGameLayoutTest, TheBlackPillowIsFreeAndUsedOnce) {
    StartFight(9, 50);
    ASSERT_TRUE(Attack().CanUseSkill());
    Click("FightCanvas/HUD/PillowBtn");
    EXPECT_FALSE(Attack().CanUseSkill()) << "the attack's special pillow is armed";
    EXPECT_FALSE(Shown("FightCanvas/HUD/PillowBtn"));
    EXPECT_EQ(SystemData::GetScores(), 50);
}

TEST_F(FightGameLayoutTest, ButtonShowingOperationsNeedTheirLevel) {
    // Levels 4 and 5 lie on either side of the move button's limit, 7 and 8 on either side of the
    // other two.
    const struct {
        int level;
        bool pillow, move, atk;
    } cases[] = {
        {4, false, false, false},
        {5, false, true, false},
        {7, false, true, false},
        {8, true, true, true},
    };
    for (const auto& c : cases) {
        StartFight(c.level, 0);
        Hud().SetPillowSkillBtnActive(true);
        Hud().SetMoveSkillBtnActive(true);
        Hud().SetAtkSpeedSkillBtnActive(true);
        EXPECT_EQ(Shown("FightCanvas/HUD/PillowBtn"), c.pillow) << "level " << c.level;
        EXPECT_EQ(Shown("FightCanvas/HUD/MoveBtn"), c.move) << "level " << c.level;
        EXPECT_EQ(Shown("FightCanvas/HUD/AtkBtn"), c.atk) << "level " << c.level;
        // Off is off at any level.
        Hud().SetPillowSkillBtnActive(false);
        Hud().SetMoveSkillBtnActive(false);
        Hud().SetAtkSpeedSkillBtnActive(false);
        EXPECT_FALSE(Shown("FightCanvas/HUD/PillowBtn"));
        EXPECT_FALSE(Shown("FightCanvas/HUD/MoveBtn"));
        EXPECT_FALSE(Shown("FightCanvas/HUD/AtkBtn"));
    }
}

TEST_F(FightGameLayoutTest, ButtonShowingWithoutAButtonDoesNothing) {
    StartFight(9, 0);
    // Only the HUD's reference is cleared; the button object stays in the scene, so it can still
    // be looked up and must remain shown.
    Hud().pillowSkillBtn = nullptr;
    EXPECT_NO_THROW(Hud().SetPillowSkillBtnActive(true));
    EXPECT_TRUE(Shown("FightCanvas/HUD/PillowBtn"));
}

TEST_F(FightGameLayoutTest, TheFirstThrowWithTheSkillAvailableIsRecorded) {
    StartFight(9, 0);
    EXPECT_FALSE(Hud().showedButtons);
    Hud().OnPlayerThrowPillow();
    EXPECT_TRUE(Hud().showedButtons);
}

}  // namespace
}  // namespace pb::test
