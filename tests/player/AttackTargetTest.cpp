// Whom the player's attack goes to: the target by the targeting rule (ties to the earlier
// entry, dead bots skipped), a punch for whatever enemy stands straight ahead within the
// punch ray, a throw at the target otherwise with the player kept facing it, and no throw
// at all when nobody lives any more at the moment of the throw.
#include "PlayerAttackTest.h"

#include <cmath>

namespace pb::test {
namespace {

constexpr int kWait = 3 * 60;  // frames: more than the first attack's delay

// Yaw in degrees about world up of a horizontal direction.
float Yaw(Vector3 d) { return std::atan2(d.x, d.z) * 180.0f / 3.14159265f; }

}  // namespace

TEST_F(PlayerAttackTest, TheTargetIsTheClosestLivingEnemyAndTiesGoToTheEarlierOne) {
    struct Case {
        bool focusToClosest;
        std::vector<Vector3> enemies;
        std::vector<int> dead;
        int target;
        const char* why;
    };
    // Nobody stands ahead of the player (it faces +z), so every attack is a throw.
    const Case cases[] = {
        {true, {{3, 0, 0}, {-3, 0, 0}}, {}, 0, "3 and 3: the earlier entry"},
        {true, {{-3, 0, 0}, {3, 0, 0}}, {}, 0, "3 and 3 the other way round: still the earlier"},
        {true, {{4, 0, 0}, {0, 0, -2}, {-3, 0, 0}}, {}, 1, "a later, strictly closer one wins"},
        {true, {{4, 0, 0}, {0, 0, -2}, {-3, 0, 0}}, {1}, 2, "the closest is dead: the next closest"},
        {false, {{5, 0, 0}, {0, 0, -2}}, {}, 0, "without focusToClosest the first living one"},
        {false, {{5, 0, 0}, {0, 0, -2}, {-3, 0, 0}}, {0}, 1, "without focusToClosest the dead first is skipped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Load({.enemies = c.enemies, .focusToClosest = c.focusToClosest});
        for (int d : c.dead) Bot(d).SetEnabled(false);
        ASSERT_EQ(StepUntilAttack(kWait), Started::Throw);
        EXPECT_EQ(Attack().Target(), &Bot(c.target));

        // The throw keeps the player turned to the target, upright.
        Step(5);
        Vector3 to = Enemy(c.target).transform().position() - PlayerT().position();
        to.y = 0;
        EXPECT_NEAR(PlayerT().eulerAngles().x, 0, 1e-3f);
        EXPECT_NEAR(std::remainder(Yaw(PlayerT().forward()) - Yaw(to), 360.0f), 0, 0.5f);
    }
}

TEST_F(PlayerAttackTest, WhatStandsAheadDecidesBetweenPunchAndThrow) {
    struct Case {
        std::vector<Vector3> enemies;
        std::vector<Vector3> walls;
        std::vector<int> dead;
        Started attack;
        int target;
        const char* why;
    };
    // The punch ray is 2 long, from (0, 1.05, 0) along +z; the boxes are 1.2 deep.
    const Case cases[] = {
        {{{0, 0, 1.5f}}, {}, {}, Started::Punch, 0, "an enemy ahead within reach"},
        {{{0, 0, 1.9f}, {1, 0, 0.2f}}, {}, {}, Started::Punch, 1,
         "the enemy ahead is punched although the other one is closest (and stays the target)"},
        {{{0, 0, 3.2f}, {-1.5f, 0, -1}}, {}, {}, Started::Throw, 1, "the enemy ahead is out of reach: throw at the closest"},
        {{{-2, 0, 2}}, {{0, 0, 1}}, {}, Started::Throw, 0, "an untagged wall ahead: throw"},
        {{{2, 0, 0.3f}}, {}, {}, Started::Throw, 0, "an enemy beside the ray: throw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Load({.enemies = c.enemies, .walls = c.walls});
        ASSERT_EQ(StepUntilAttack(kWait), c.attack);
        EXPECT_EQ(Attack().Target(), &Bot(c.target));
        EXPECT_TRUE(Attack().GetAttackStatus());
        EXPECT_EQ(MeleeShown(), c.attack == Started::Punch);
        EXPECT_FALSE(IdleShown());
    }
}

TEST_F(PlayerAttackTest, APunchAndAThrowEachKeepTheAttackBusyForItsTime) {
    struct Case {
        Vector3 enemy;
        Started attack;
    };
    for (const Case& c : {Case{{0, 0, 1.5f}, Started::Punch}, Case{{-3, 0, 0}, Started::Throw}}) {
        SCOPED_TRACE(c.attack == Started::Punch ? "punch" : "throw");
        Load({.enemies = {c.enemy}});
        ASSERT_EQ(StepUntilAttack(kWait), c.attack);
        // 0.6 s at 1/60 s: the routine counts 36 frames down, the pillows change at the next.
        const int busy = StepUntil([&] { return !Attack().GetAttackStatus(); }, 60);
        EXPECT_NEAR(busy, 36, 1);
        EXPECT_TRUE(IdleShown());
        EXPECT_FALSE(MeleeShown());
    }
}

TEST_F(PlayerAttackTest, WhenNobodyLivesAtTheThrowThereIsNoThrow) {
    Load({.enemies = {{-3, 0, 0}}});
    Ref<GameObject> handPillow = PillowSwitcher::throwSP;
    ASSERT_TRUE(handPillow);
    // Step to the frame of the decision, then kill the only bot during the one-frame wait.
    const float before = Attack().NextAttackTime();
    ASSERT_NE(StepUntil([&] { return Attack().NextAttackTime() != before; }, kWait), -1);
    const float next = Attack().NextAttackTime();
    Bot(0).SetEnabled(false);
    Step();
    EXPECT_FALSE(TakeTrigger("Throw")) << "no animation";
    EXPECT_FALSE(TakeTrigger("Attack"));
    EXPECT_FALSE(Attack().GetAttackStatus()) << "the attack is over at once";
    EXPECT_FALSE(handPillow->activeSelf()) << "no pillow leaves the hand";
    EXPECT_EQ(PillowSwitcher::throwSP.Get(), handPillow.Get());
    EXPECT_TRUE(IdleShown());
    EXPECT_FLOAT_EQ(Attack().NextAttackTime(), next) << "the delay set by the decision still applies";
}

}  // namespace pb::test
