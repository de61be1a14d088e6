// How often a bot changes its mind: a movement decision holds for one second, whether the
// wander timer counts the hold down or (that timer having ended) a routine of its own does;
// a wander point stands until the round's timer passes a span drawn anew, from 1.4 to 2 s,
// at every check.
#include "EnemyTest.h"

#include "platform/render/Camera.h"

#include <vector>

namespace pb::test {
namespace {

class EnemyCadenceTest : public EnemyTest {
protected:
    // No attack gets in the way of the movement under test.
    void NoAttacks() { Controller().nextAttackTime = 1e9f; }
};

// The bot chases a player who keeps walking, so every decision heads for where the player
// stands in that frame: the frames whose destination is the player's present position are
// the decision frames.
TEST_F(EnemyCadenceTest, AMovementDecisionHoldsForOneSecond) {
    struct Case {
        const char* what;
        Vector3 player;
        bool afterWinAndThrow;  // the win reaction ended the wander timer; a throw frees the bot
    };
    const Case cases[] = {
        {"wander timer running", {-5, 0, 9}, false},
        {"wander timer ended by the win reaction", {-3, 0, 3}, true},
    };
    constexpr float kStride = 0.03f;  // the player's walk per frame
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine.reset();
        engine = StartEngine();
        Load(c.player, {{{0, 0, 0}, 5, 0, false, 0.0f}});  // speed 0: the bot stays put
        NoAttacks();
        EnemyController& bot = Controller();
        Step();
        if (c.afterWinAndThrow) {
            // With its head off screen the bot chases a player inside its throw range too.
            Root("Camera").GetComponent<Camera>()->SetEnabled(false);
            // The win reaction in a frame between two holds, so that no hold is left
            // unfinished; a throw in the same frame, whose end lets the bot move again.
            for (int f = 0; f < 120 && !bot.canFreeMove; ++f) Step();
            ASSERT_TRUE(bot.canFreeMove);
            EnemyController::Dance();
            bot.nextAttackTime = 0;
            Step();
            ASSERT_TRUE(bot.isWin);
            ASSERT_TRUE(TakeTrigger("Throw"));
            ASSERT_EQ(bot.RunningRoutineCount(), 1) << "only the throw's routine is left";
            NoAttacks();
        }
        std::vector<int> decisions;
        for (int f = 0; f < 400; ++f) {
            Transform& player = PlayerObject().transform();
            player.SetPosition(player.position() + Vector3(kStride, 0, 0));
            Step();
            if (Flat(Agent().destination(), player.position()) < kStride / 3) decisions.push_back(f);
        }
        ASSERT_GE(decisions.size(), 4u);
        for (size_t i = 1; i < decisions.size(); ++i) {
            // The hold ends in the routine phase; the next decision comes a frame later.
            const float held = static_cast<float>(decisions[i] - decisions[i - 1] - 1) / 60.0f;
            EXPECT_NEAR(held, 1.0f, 2.0f / 60.0f) << "decision " << i;
        }
    }
}

// The wander timer is run with frame deltas of the test's choosing: one frame of `at`
// seconds takes a fresh round's timer there, and frames of no time then check it again and
// again, each against a fresh draw of the span.
TEST_F(EnemyCadenceTest, TheWanderSpanIsDrawnFromOnePointFourToTwoSeconds) {
    struct Case {
        float at;     // seconds into a round
        int checks;
        bool canEnd;   // some check ends the round
        bool canLast;  // some check lets the round go on
    };
    const Case cases[] = {
        {1.39f, 300, false, true},
        {1.41f, 1000, true, true},
        {1.99f, 600, true, true},
        {2.01f, 200, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        engine.reset();
        engine = StartEngine();
        Load({0, 0, 10}, {{{0, 0, 0}, 5, 0, false, 0.0f}});
        NoAttacks();
        EnemyController& bot = Controller();
        Time::SetTimeScale(0);
        Step();  // the first round, its timer at 0
        const float frame = Time::unscaledDeltaTime();
        ASSERT_GT(frame, 0.0f);
        auto advance = [&](float seconds) {
            Time::SetTimeScale(seconds / frame);
            Step();
            Time::SetTimeScale(0);
        };

        Vector3 point = bot.lookObj;
        advance(c.at);
        ASSERT_EQ(bot.lookObj, point) << "a round never ends at 0 s";
        int ended = 0, lasted = 0;
        for (int i = 0; i < c.checks; ++i) {
            Step();
            if (bot.lookObj == point) {
                ++lasted;
                continue;
            }
            // A new round with a new wander point, its timer back at 0: take it to `at`.
            ++ended;
            point = bot.lookObj;
            advance(c.at);
            ASSERT_EQ(bot.lookObj, point);
        }
        EXPECT_EQ(ended > 0, c.canEnd) << ended << " of " << c.checks << " checks ended the round";
        EXPECT_EQ(lasted > 0, c.canLast) << lasted << " of " << c.checks << " checks let it go on";
    }
}

}  // namespace
}  // namespace pb::test
