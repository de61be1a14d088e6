// The bot's attack decision: throws within throwAttackDist (aimed with the level's
// accuracy and spread), the pause between throws, the attack delay by level, and the punch
// with its wind-up.
#include "EnemyTest.h"

#include "platform/core/Time.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace pb::test {
namespace {

class EnemyAttackTest : public EnemyTest {};

TEST(EnemyAttackDelay, BaseDelayFollowsTheLevelTable) {
    struct Case {
        int level;
        float delay;
    };
    const Case cases[] = {{-3, 2.5f}, {0, 2.5f}, {1, 2.45f}, {5, 2.25f}, {10, 2.0f},
                          {15, 1.75f}, {20, 1.5f}, {21, 1.5f}, {500, 1.5f}};
    for (const Case& c : cases) EXPECT_NEAR(EnemyController::BaseAttackDelay(c.level), c.delay, 1e-5f) << c.level;
}

TEST_F(EnemyAttackTest, CreationSetsAttackDelayFromTheLevelWithJitter) {
    for (int level : {1, 10, 20, 30}) {
        SCOPED_TRACE(level);
        engine.reset();
        engine = StartEngine();
        SystemData::saveDataToFile.lvls = level;
        Load({0, 0, 10}, {{{0, 0, 0}}, {{3, 0, 0}}, {{-3, 0, 0}}});
        const float base = EnemyController::BaseAttackDelay(level);
        std::vector<float> delays;
        for (int i = 0; i < 3; ++i) {
            const float d = Controller(i).attackDelay;
            EXPECT_GE(d, base - 0.1f - 1e-5f);
            EXPECT_LE(d, base + 0.1f + 1e-5f);
            delays.push_back(d);
        }
        EXPECT_FALSE(delays[0] == delays[1] && delays[1] == delays[2]) << "no jitter";
    }
}

TEST_F(EnemyAttackTest, ThrowRangeIncludesItsEdge) {
    Load({0, 0, 0}, {{{0, 0, -4}, 10, 0, true}});
    Step();
    EnemyController& bot = Controller();
    ASSERT_TRUE(TakeTrigger("Throw"));
    StepSeconds(0.7f);
    ASSERT_FALSE(bot.isInAttack);
    const float d = Vector3::Distance(BotObject().transform().position(), PlayerObject().transform().position());
    struct Case {
        float range;
        bool throws;
    };
    for (const Case& c : {Case{std::nextafter(d, 0.0f), false}, Case{d, true}}) {
        SCOPED_TRACE(c.range - d);
        bot.throwAttackDist = c.range;
        bot.nextAttackTime = 0;
        Step();
        EXPECT_EQ(TakeTrigger("Throw"), c.throws);
        EXPECT_EQ(bot.isInAttack, c.throws);
    }
}

TEST_F(EnemyAttackTest, ThrowsComeNoSoonerThanTheDelay) {
    Load({0, 0, 0}, {{{0, 0, -4}, 10, 0, true}});
    EnemyController& bot = Controller();
    std::vector<float> throwTimes;
    for (int f = 0; f < 60 * 20; ++f) {
        Step();
        if (TakeTrigger("Throw")) throwTimes.push_back(Time::Now());
    }
    ASSERT_GE(throwTimes.size(), 6u);
    bool longGap = false;
    for (size_t i = 1; i < throwTimes.size(); ++i) {
        const float gap = throwTimes[i] - throwTimes[i - 1];
        EXPECT_GE(gap, bot.attackDelay - 1e-3f);
        EXPECT_LE(gap, bot.attackDelay + 0.5f + 1.5f / 60.0f);
        if (gap > bot.attackDelay + 0.1f) longGap = true;
    }
    EXPECT_TRUE(longGap) << "the random addend of 0 to 0.5 s never showed";
}

TEST_F(EnemyAttackTest, FirstThrowNeedsNoWaitAndHoldsTheBotForAWhile) {
    Load({0, 0, 3}, {{{0, 0, 0}, 5}});
    Step();
    EnemyController& bot = Controller();
    EXPECT_TRUE(TakeTrigger("Throw"));
    EXPECT_TRUE(bot.isInAttack);
    EXPECT_GT(bot.nextAttackTime, Time::Now() + bot.attackDelay - 1e-3f);
    EXPECT_LE(bot.nextAttackTime, Time::Now() + bot.attackDelay + 0.5f + 1e-3f);
    // With the seed of the fixture the first throw is aimed: the bot stands still.
    ASSERT_FALSE(bot.canMove);
    EXPECT_FALSE(Agent().enabled());
    StepSeconds(0.5f);
    EXPECT_TRUE(bot.isInAttack);
    EXPECT_FALSE(Agent().enabled());
    StepSeconds(0.15f);
    EXPECT_FALSE(bot.isInAttack);
    EXPECT_TRUE(bot.canMove);
    EXPECT_TRUE(Agent().enabled());
    EXPECT_FALSE(Agent().isStopped());
}

TEST_F(EnemyAttackTest, HitDuringThrowHoldLeavesTheAgentStopped) {
    Load({0, 0, 3}, {{{0, 0, 0}, 5}});
    Step();
    EnemyController& bot = Controller();
    ASSERT_TRUE(TakeTrigger("Throw"));
    ASSERT_FALSE(bot.canMove) << "the fixture's seed gives an aimed first throw";
    ASSERT_TRUE(Agent().isStopped());
    Intake().takeDmg = true;
    StepSeconds(0.65f);
    // The hold ends as usual; the agent is back on but stays stopped for the reaction.
    EXPECT_FALSE(bot.isInAttack);
    EXPECT_TRUE(bot.canMove);
    EXPECT_TRUE(Agent().enabled());
    EXPECT_TRUE(Agent().isStopped());
}

TEST_F(EnemyAttackTest, AimFollowsAccuracyAndSpread) {
    struct Case {
        float acc, spread;
        float straightMin, straightMax;  // share of aimed throws that go straight at the player
    };
    const Case cases[] = {
        {100, 30, 1.0f, 1.0f},
        {0, 30, 0.0f, 0.0f},
        {0, 0, 1.0f, 1.0f},
        {50, 25, 0.3f, 0.7f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "acc " << c.acc << " spread " << c.spread);
        engine.reset();
        engine = StartEngine();
        Random::InitState(1234);
        // The player stands off the bot's start facing, so that an unaimed throw shows.
        Load({3, 0, 2}, {{{0, 0, 0}, 10, 0, true}});
        EnemyController& bot = Controller();
        bot.SetThrowAcc(c.acc, c.spread);
        int aimed = 0, straight = 0, left = 0, right = 0, unaimed = 0;
        for (int f = 0; f < 60 * 120; ++f) {
            bot.attackDelay = 0;  // throw as often as the hold allows
            Step();
            if (!TakeTrigger("Throw")) continue;
            if (bot.canMove) {
                ++unaimed;
                continue;
            }
            ++aimed;
            const float err = AimError();
            if (std::fabs(err) < 0.5f) {
                ++straight;
            } else if (std::fabs(std::fabs(err) - c.spread) < 0.5f) {
                (err > 0 ? left : right)++;
            } else {
                ADD_FAILURE() << "aimed throw off by " << err << " degrees";
            }
        }
        ASSERT_GE(aimed, 80);
        const float share = static_cast<float>(straight) / static_cast<float>(aimed);
        EXPECT_GE(share, c.straightMin);
        EXPECT_LE(share, c.straightMax);
        if (c.straightMax < 1.0f) {
            EXPECT_GT(left, aimed / 5) << "both sides equally likely";
            EXPECT_GT(right, aimed / 5) << "both sides equally likely";
        }
        // About 5 in 101 throws are not aimed.
        EXPECT_LE(unaimed, aimed / 5);
    }
}

TEST_F(EnemyAttackTest, PunchesOnlyBeyondThrowRangeAfterAWindUp) {
    // Player 3 away: out of throw range (2), inside punch range (4).
    Load({0, 0, 3}, {{{0, 0, 0}, 2, 4, true}});
    Step();
    EnemyController& bot = Controller();
    ASSERT_TRUE(bot.isInAttack);
    EXPECT_FALSE(TakeTrigger("Throw"));
    // The punch leaves free movement on: the movement decision of the same update turned
    // the agent on again.
    EXPECT_TRUE(bot.canMove);
    EXPECT_TRUE(Agent().enabled());

    // The wind-up lasts 1.4 to 2 s.
    float punchAt = -1;
    const float start = Time::Now();
    for (int f = 0; f < 60 * 3 && punchAt < 0; ++f) {
        Step();
        if (TakeTrigger("Attack")) punchAt = Time::Now() - start;
    }
    ASSERT_GT(punchAt, 0) << "no punch";
    EXPECT_GE(punchAt, EnemyController::punchWindUpMin - 1.0f / 60.0f);
    EXPECT_LE(punchAt, EnemyController::punchWindUpMax + 2.0f / 60.0f);
    EXPECT_EQ(LastEmojeRequest(), 0);
    EXPECT_TRUE(bot.isInAttack);

    // The punch is held 1.5 s; the next wind-up starts in the very next frame (a punch
    // does not touch nextAttackTime).
    int frames = 0;
    while (bot.isInAttack && frames < 60 * 3) {
        Step();
        ++frames;
    }
    EXPECT_NEAR(frames / 60.0f, EnemyController::punchHold, 1.5f / 60.0f);
    Step();
    EXPECT_TRUE(bot.isInAttack);
    EXPECT_FALSE(TakeTrigger("Attack"));
}

TEST_F(EnemyAttackTest, HandRangeInsideThrowRangeNeverPunches) {
    Load({0, 0, 1}, {{{0, 0, 0}, 5, 3, true}});
    for (int f = 0; f < 60 * 8; ++f) {
        Step();
        ASSERT_FALSE(TakeTrigger("Attack"));
    }
}

TEST_F(EnemyAttackTest, HitDuringWindUpCancelsThePunch) {
    Load({0, 0, 3}, {{{0, 0, 0}, 2, 4, true}});
    Step();
    EnemyController& bot = Controller();
    ASSERT_TRUE(bot.isInAttack);
    const int emojiBefore = LastEmojeRequest();
    StepSeconds(1.0f);
    Intake().takeDmg = true;  // in the hit reaction when the wind-up ends
    StepSeconds(1.1f);
    EXPECT_FALSE(bot.isInAttack);
    EXPECT_FALSE(TakeTrigger("Attack"));
    EXPECT_EQ(LastEmojeRequest(), emojiBefore) << "no punch emoji";
    // No new attack while the reaction lasts; the next wind-up starts after it.
    StepSeconds(1.0f);
    EXPECT_FALSE(bot.isInAttack);
    Intake().takeDmg = false;
    Step();
    EXPECT_TRUE(bot.isInAttack);
}

}  // namespace
}  // namespace pb::test
