// Enemy bots on a small arena: chasing out of throw range or with the head off screen,
// wandering inside it, the fuzzy border, stay mode and its release, the first-level
// tutorial wait, the win dance after the player's loss, the death reaction and the log
// line of a broken bot.
#include "EnemyTest.h"

#include "platform/core/Log.h"
#include "platform/render/Camera.h"

#include <string>
#include <vector>

namespace pb::test {
namespace {

class EnemyMovementTest : public EnemyTest {
protected:
    // No attack gets in the way of the movement under test.
    void NoAttacks(int i = 0) { Controller(i).nextAttackTime = 1e9f; }
};

TEST_F(EnemyMovementTest, FirstFrameWiresTheBotAndFacesThePlayer) {
    Load({0, 0, 6}, {{{0, 0, 0}}});
    NoAttacks();
    EnemyController& bot = Controller();
    Step();
    EXPECT_EQ(bot.navmesh.Get(), &Agent());
    EXPECT_EQ(bot.animator.Get(), &Anim());
    EXPECT_FALSE(BotObject().transform().Find("WinCam")->gameObject().activeSelf());
    // The wander point lies 5 away from the bot, at height 0.
    EXPECT_EQ(bot.lookObj.y, 0.0f);
    EXPECT_NEAR(Flat(bot.lookObj, {0, 0, 0}), EnemyController::wanderRadius, 1e-3f);
    // Turned to the player at the first frame (the agent turns it on afterwards).
    EXPECT_NEAR(AimError(), 0.0f, 20.0f);
}

TEST_F(EnemyMovementTest, ChasesOutOfThrowRangeOrOffScreenAndWandersInside) {
    struct Case {
        const char* what;
        Vector3 player;
        bool headVisible;
        bool chase;
    };
    const Case cases[] = {
        {"out of throw range", {0, 0, 9}, true, true},
        {"inside throw range, head on screen", {0, 0, 3}, true, false},
        {"inside throw range, head off screen", {0, 0, 3}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine.reset();
        engine = StartEngine();
        Load(c.player, {{{0, 0, 0}, 5, 0, false, 0.0f}});  // speed 0: the bot stays put
        NoAttacks();
        if (!c.headVisible) Root("Camera").GetComponent<Camera>()->SetEnabled(false);
        // First decision in the first frame; the head's visibility is known from the
        // second frame on, so look at the decision one second later.
        Step(2);
        StepSeconds(1.05f);
        const Vector3 dest = Agent().destination();
        EXPECT_TRUE(Agent().enabled());
        EXPECT_FALSE(Agent().isStopped());
        if (c.chase) {
            EXPECT_LT(Flat(dest, c.player), 0.2f) << "destination " << Vec(dest);
        } else {
            EXPECT_GT(Flat(dest, c.player), 1.0f) << "destination " << Vec(dest);
            EXPECT_LT(Flat(dest, {0, 0, 0}), EnemyController::wanderRadius + 0.2f);
        }
    }
}

TEST_F(EnemyMovementTest, ChaseBorderIsFuzzyByOneToThreeHundredths) {
    struct Case {
        float inside;  // how far inside the throw range the player stands
        bool chases, wanders;
    };
    const Case cases[] = {{0.0f, true, false}, {0.02f, true, true}, {0.04f, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inside);
        engine.reset();
        engine = StartEngine();
        const float range = 5;
        Load({0, 0, 0}, {{{-(range - c.inside), 0, 0}, range, 0, false, 0.0f}});
        NoAttacks();
        Step(2);
        // The agent sits on the mesh: measure the border from where it actually stands.
        const Vector3 botPos = BotObject().transform().position();
        PlayerObject().transform().SetPosition(botPos + Vector3(range - c.inside, 0, 0));
        // The first decision came before any frame was drawn (head not seen: chase); the
        // second one, a second later, is the first to count.
        StepSeconds(1.2f);
        bool chased = false, wandered = false;
        for (int f = 0; f < 60 * 40; ++f) {
            Step();
            // Chasing heads for the player, wandering for a point 5 away from the bot.
            const float d = Flat(Agent().destination(), PlayerObject().transform().position());
            if (d < 0.1f) chased = true;
            if (d > 0.5f) wandered = true;
        }
        EXPECT_EQ(chased, c.chases);
        EXPECT_EQ(wandered, c.wanders);
    }
}

TEST_F(EnemyMovementTest, StayModeIgnoresDestinationsUntilReleased) {
    Load({0, 0, 10}, {{{0, 0, -5}, 3, 0, true}});
    NoAttacks();
    Step();
    const Vector3 start = BotObject().transform().position();
    StepSeconds(3);
    EXPECT_LT(Flat(BotObject().transform().position(), start), 0.05f);
    // Both branches still run: the agent is on and not stopped, it only has no route.
    EXPECT_TRUE(Agent().enabled());
    EXPECT_FALSE(Agent().isStopped());
    EXPECT_FALSE(Agent().hasPath());

    Controller().stayMode = false;
    StepSeconds(3.5f);
    EXPECT_GT(Flat(BotObject().transform().position(), start), 4.0f) << "released bot did not chase";
    EXPECT_LT(Flat(Agent().destination(), {0, 0, 10}), 0.2f);
    EXPECT_EQ(Anim().GetInteger("Walk"), 1);
}

TEST_F(EnemyMovementTest, StayingBotStillThrows) {
    Load({0, 0, 3}, {{{0, 0, 0}, 5, 0, true}});
    Step();
    EXPECT_TRUE(TakeTrigger("Throw"));
    EXPECT_TRUE(Controller().isInAttack);
}

TEST_F(EnemyMovementTest, TutorialWaitFreezesTheBotUntilTwoSecondsAfterEndTutor) {
    Load({0, 0, 10}, {{{0, 0, -5}, 20}});  // the player is in throw range
    Controller().StartTutor();
    Step();
    EnemyController::Dance();  // the first frame cleared the shared flag
    const Vector3 start = BotObject().transform().position();
    StepSeconds(3);
    EXPECT_FALSE(TakeTrigger("Throw"));
    EXPECT_FALSE(TakeTrigger("Dance"));
    EXPECT_FALSE(Controller().isWin);
    EXPECT_FALSE(Agent().hasPath());
    EXPECT_LT(Flat(BotObject().transform().position(), start), 0.01f);

    Controller().EndTutor();
    StepSeconds(1.9f);
    EXPECT_TRUE(Controller().waitTutor);
    EXPECT_FALSE(TakeTrigger("Dance"));
    StepSeconds(0.2f);
    EXPECT_FALSE(Controller().waitTutor);
    // The Dance() made during the wait is played now.
    EXPECT_TRUE(Controller().isWin);
    EXPECT_TRUE(TakeTrigger("Dance"));
}

TEST_F(EnemyMovementTest, PlayerLossMakesEveryLivingBotDanceOnce) {
    Load({0, 0, 10}, {{{-4, 0, -5}}, {{4, 0, -5}}});
    NoAttacks(0);
    NoAttacks(1);
    Step();
    Controller(1).Die();
    Step();
    ASSERT_FALSE(Controller(1).enabled());

    EnemyController::Dance();
    EnemyController::Dance();
    Step();
    EnemyController& bot = Controller(0);
    EXPECT_TRUE(bot.isWin);
    EXPECT_TRUE(TakeTrigger("Dance", 0));
    EXPECT_FALSE(bot.canMove);
    EXPECT_EQ(bot.RunningRoutineCount(), 0) << "the wander timer and the one-second hold must stop";
    EXPECT_FALSE(TakeTrigger("Dance", 1)) << "a dead bot does not dance";
    EXPECT_FALSE(Root("Emoje0").transform().Find("BarHolder")->gameObject().activeSelf()) << "HP bar hidden";

    const Vector3 look = bot.lookObj;
    EnemyController::Dance();
    StepSeconds(4);
    EXPECT_FALSE(TakeTrigger("Dance", 0)) << "one win reaction per bot";
    EXPECT_EQ(bot.lookObj, look);
    EXPECT_FALSE(bot.canFreeMove) << "the interrupted hold never ends";
}

TEST_F(EnemyMovementTest, DeathLiftsTheBotAndSwitchesItOff) {
    Load({0, 0, 10}, {{{0, 0, -5}, 5, 0, true}});
    NoAttacks();
    Step(3);
    EnemyController& bot = Controller();
    const Vector3 before = BotObject().transform().position();
    bot.Die();
    Step();
    const Vector3 after = BotObject().transform().position();
    EXPECT_NEAR(after.y - before.y, EnemyController::deathLift, 1e-4f);
    EXPECT_NEAR(Flat(after, before), 0.0f, 1e-4f);
    EXPECT_FALSE(Agent().enabled());
    EXPECT_FALSE(bot.enabled());
    EXPECT_FALSE(bot.loseStatusE);
    EXPECT_FALSE(bot.canMove);
    EXPECT_TRUE(TakeTrigger("Die"));
    EXPECT_TRUE(Display().IsDisabled());
    EXPECT_FALSE(Root("Emoje0").transform().Find("BarHolder")->gameObject().activeSelf()) << "HP bar hidden";
    EXPECT_EQ(bot.RunningRoutineCount(), 0);

    // Nothing moves it any more, and it takes no part in a later dance.
    EnemyController::Dance();
    StepSeconds(2);
    EXPECT_EQ(BotObject().transform().position(), after);
    EXPECT_FALSE(TakeTrigger("Dance"));
    EXPECT_FALSE(TakeTrigger("Die"));
}

TEST_F(EnemyMovementTest, MissingPlayerLogsOneErrorPerFrameAndDoesNothing) {
    Load({0, 0, 3}, {{{0, 0, 0}}});
    Controller().player = nullptr;
    std::vector<std::string> errors;
    const int id = Log::AddListener([&errors](LogLevel, std::string_view line) {
        if (line.rfind("ERROR: ", 0) == 0) errors.emplace_back(line);
    });
    Step(5);
    Log::RemoveListener(id);
    ASSERT_EQ(errors.size(), 5u);
    EXPECT_NE(errors.front().find("EnemyController.player"), std::string::npos) << errors.front();
    EXPECT_FALSE(TakeTrigger("Throw"));
    EXPECT_FALSE(Controller().isInAttack);
    EXPECT_FALSE(Agent().hasPath());
}

}  // namespace
}  // namespace pb::test
