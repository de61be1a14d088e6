// The attack and the hand pillows: the once-per-fight black pillow goes out with the next
// throw (a punch leaves it armed), a hit during a punch or a throw brings the idle pillow
// back at the next frame and clears the delay, and the HUD hears of throws while the black
// pillow is unused.
#include "PlayerAttackTest.h"

#include "ui/FightGameLayout.h"

namespace pb::test {
namespace {

constexpr int kWait = 3 * 60;  // frames: more than the first attack's delay

}  // namespace

TEST_F(PlayerAttackTest, TheBlackPillowIsOncePerFightAndGoesWithTheNextThrowNotTheNextPunch) {
    // Enemy0 stands ahead within reach (punched); Enemy1 to the left (thrown at).
    Load({.enemies = {{0, 0, 1.5f}, {-3, 0, 0}}});
    Player().UseSkill();
    EXPECT_FALSE(Attack().CanUseSkill());
    EXPECT_TRUE(Switcher().nextPillowIsSpecial);

    ASSERT_EQ(StepUntilAttack(kWait), Started::Punch);
    StepUntil([&] { return !Attack().GetAttackStatus(); }, 60);
    EXPECT_TRUE(Switcher().nextPillowIsSpecial) << "a punch leaves the black pillow armed";

    Enemy(0).transform().SetPosition({6, 0, 6});  // out of the way and out of range
    Ref<GameObject> thrown = PillowSwitcher::throwSP;
    ASSERT_EQ(StepUntilAttack(kWait), Started::Throw);
    ASSERT_TRUE(thrown);
    EXPECT_TRUE(thrown->GetComponent<PillowFly>()->IsSpecialAttack) << "the throw sends the black pillow";
    EXPECT_FALSE(Switcher().nextPillowIsSpecial);

    // Again in the same fight: nothing, and the next throw is an ordinary pillow.
    Attack().ActivateBlackPillow();
    EXPECT_FALSE(Switcher().nextPillowIsSpecial);
    StepUntil([&] { return !Attack().GetAttackStatus(); }, 60);
    Step(30);  // the launch has handed over the next pillow
    thrown = PillowSwitcher::throwSP;
    ASSERT_EQ(StepUntilAttack(kWait), Started::Throw);
    EXPECT_FALSE(thrown->GetComponent<PillowFly>()->IsSpecialAttack);
}

TEST_F(PlayerAttackTest, AHitCutsAnAttackShortAtTheNextFrameAndClearsTheDelay) {
    struct Case {
        Vector3 enemy;
        Started attack;
    };
    for (const Case& c : {Case{{0, 0, 1.5f}, Started::Punch}, Case{{-3, 0, 0}, Started::Throw}}) {
        SCOPED_TRACE(c.attack == Started::Punch ? "punch" : "throw");
        Load({.enemies = {c.enemy}});
        ASSERT_EQ(StepUntilAttack(kWait), c.attack);
        Step(5);
        ASSERT_TRUE(Attack().GetAttackStatus());
        ASSERT_FALSE(IdleShown());

        Intake().takeDmg = true;  // a hit reaction begins
        Step();
        EXPECT_TRUE(IdleShown()) << "the idle pillow is back at the next frame";
        EXPECT_FALSE(MeleeShown());
        EXPECT_FALSE(Attack().GetAttackStatus());
        EXPECT_EQ(Attack().NextAttackTime(), 0);

        // No attack during the reaction; at once after it, the delay being cleared.
        EXPECT_EQ(StepUntilAttack(30), Started::None);
        Intake().takeDmg = false;
        EXPECT_EQ(StepUntilAttack(2), c.attack);
    }
}

TEST_F(PlayerAttackTest, TheHudHearsOfThrowsWhileTheBlackPillowIsUnused) {
    struct Case {
        bool skillUsed;
        bool told;
    };
    for (const Case& c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.skillUsed ? "skill used" : "skill unused");
        Load({.enemies = {{-3, 0, 0}}, .withHud = true});
        FightGameLayout& hud = ComponentAt<FightGameLayout>("Hud");
        if (c.skillUsed) Attack().ActivateBlackPillow();
        ASSERT_EQ(StepUntilAttack(kWait), Started::Throw);
        EXPECT_EQ(hud.showedButtons, c.told);
    }
}

}  // namespace pb::test
