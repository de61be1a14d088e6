// When the player's automatic attack starts: the joystick state against the attack mode,
// a living enemy within throwing range, the first attack's undivided delay, the divided
// delay after it, and a paused game.
#include "PlayerAttackTest.h"

namespace pb::test {
namespace {

constexpr int kFramesPerSecond = 60;

}  // namespace

TEST_F(PlayerAttackTest, TheAttackModeDecidesWhetherAStandingOrAWalkingPlayerAttacks) {
    struct Case {
        bool attackInMove;
        bool walking;
        bool attacks;
    };
    const Case cases[] = {
        {false, false, true},
        {false, true, false},
        {true, true, true},
        {true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "attackInMove " << c.attackInMove << ", walking " << c.walking);
        // The bot stands behind the player's left: nothing is ahead, so an attack is a throw.
        Load({.enemies = {{-3, 0, -3}}, .attackInMove = c.attackInMove});
        if (c.walking) {
            HoldStick();
            Deflect({0.2f, 0.2f});  // a slow walk that keeps the bot within range
            ASSERT_TRUE(Player().PlayerUseInput());
        }
        const Started s = StepUntilAttack(3 * kFramesPerSecond);
        EXPECT_EQ(s != Started::None, c.attacks);
        if (c.attacks) {
            EXPECT_EQ(s, Started::Throw);
        }
        EXPECT_EQ(Attack().GetAttackStatus(), c.attacks) << "the throw keeps the attack busy";
        if (c.walking) InputInjector::Release(0);
        Step();
    }
}

TEST_F(PlayerAttackTest, OnlyALivingEnemyWithinThrowRangeStartsAnAttack) {
    struct Case {
        Vector3 enemy;
        bool dead;
        bool attacks;
        const char* why;
    };
    // The attack sits at (0, 1.05, 0); the range is 8.
    const Case cases[] = {
        {{-7.9f, 1.05f, 0}, false, true, "just inside the range"},
        {{-8.1f, 1.05f, 0}, false, false, "just outside"},
        {{-6, -4.3f, 0}, false, false, "the distance counts height too: 8.07"},
        {{-3, 0, 0}, true, false, "close, but dead"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Load({.enemies = {c.enemy}});
        if (c.dead) Bot(0).SetEnabled(false);
        EXPECT_EQ(StepUntilAttack(3 * kFramesPerSecond) != Started::None, c.attacks);
    }
}

TEST_F(PlayerAttackTest, ADeadEnemyNoLongerHoldsBackAnAttackOnceItLivesAgain) {
    Load({.enemies = {{-3, 0, 0}}});
    Bot(0).SetEnabled(false);
    ASSERT_EQ(StepUntilAttack(3 * kFramesPerSecond), Started::None);
    Bot(0).SetEnabled(true);
    EXPECT_EQ(StepUntilAttack(2), Started::Throw) << "the delay has long passed: the attack follows at once";
}

TEST_F(PlayerAttackTest, TheFirstAttackWaitsTheUndividedDelayAndLaterOnesTheDividedOne) {
    // Attack speed at its top level: x 2, so the delay becomes 0.83 s after the first frame.
    Load({.enemies = {{-3, 0, 0}}}, 15);
    EXPECT_NEAR(Attack().attackDelay, 1.66f / 2, 1e-4f);
    EXPECT_NEAR(Attack().NextAttackTime(), createdAt + 1.66f, 1e-4f) << "set by the creation hook";

    // The decision runs on the first frame whose time reaches 1.66 s; the throw one frame later.
    ASSERT_EQ(StepUntilAttack(3 * kFramesPerSecond), Started::Throw);
    const float first = Time::Now();
    EXPECT_GE(first, createdAt + 1.66f);
    EXPECT_LE(first, createdAt + 1.66f + 2.5f / kFramesPerSecond);

    // The next decision comes 0.83 s after the previous one (the throw itself is over after 0.6 s).
    ASSERT_EQ(StepUntilAttack(2 * kFramesPerSecond), Started::Throw);
    EXPECT_NEAR(Time::Now() - first, 1.66f / 2, 1.5f / kFramesPerSecond);
}

TEST_F(PlayerAttackTest, APausedGameNeverAttacks) {
    Load({.enemies = {{-3, 0, 0}}});
    Bot(0).SetEnabled(false);
    Step(2 * kFramesPerSecond);  // past the first delay with nobody to attack
    Bot(0).SetEnabled(true);
    Time::SetTimeScale(0);
    EXPECT_EQ(StepUntilAttack(kFramesPerSecond), Started::None);
    EXPECT_FALSE(Attack().GetAttackStatus());
    Time::SetTimeScale(1);
    EXPECT_EQ(StepUntilAttack(2), Started::Throw) << "every other condition held";
}

TEST_F(PlayerAttackTest, NoAttackWhileThePlayerMayNotMoveOrTakesAHit) {
    struct Case {
        bool canMove;
        bool hit;
        const char* why;
    };
    const Case cases[] = {{false, false, "the fight is over"}, {true, true, "a hit reaction runs"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Load({.enemies = {{-3, 0, 0}}});
        Bot(0).SetEnabled(false);
        Step(2 * kFramesPerSecond);  // past the first delay with nobody to attack
        Bot(0).SetEnabled(true);
        PlayerController::canMove = c.canMove;
        Intake().takeDmg = c.hit;
        EXPECT_EQ(StepUntilAttack(kFramesPerSecond), Started::None);
        PlayerController::canMove = true;
        Intake().takeDmg = false;
        EXPECT_EQ(StepUntilAttack(2), Started::Throw);
    }
}

}  // namespace pb::test
