// Animator state machines in running scenes: parameters and triggers drive transitions,
// exit times wait for the clip, "Any State" transitions reach every state, and the state's
// clip is sampled onto the rig on its own clock.
//
// Clocks: the default state is entered at time 0 and each frame adds 1/60 s before the
// transitions are checked, so n frames after entering a state its time is n/60 s.
#include "animation/AnimProbe.h"
#include "animation/AnimationTestSupport.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/Animator.h"

#include <functional>

namespace pb::test {
namespace {

class AnimatorTest : public AnimationTest {
protected:
    Animator& AddAnimator(GameObject& go, const char* controller,
                          AnimatorUpdateMode mode = AnimatorUpdateMode::Normal) {
        Animator& a = go.AddComponent<Animator>();
        a.controller = controller;
        a.updateMode = mode;
        return a;
    }
};

TEST_F(AnimatorTest, IntegerParameterSelectsTheWalkStates) {
    GameObject& rig = MakeRig();
    Animator& a = AddAnimator(rig, "Fighter");
    EXPECT_EQ(a.GetCurrentStateName(), "Idle");  // the default state, before any frame

    // Each row: set "Walk", run one frame, expect the state. Walk -> Idle needs Equals 0,
    // Run -> Idle needs Less 1, Idle/Walk -> Run need Greater 1.
    struct Row { int walk; const char* state; };
    const Row rows[] = {{0, "Idle"}, {1, "Walk"}, {2, "Run"}, {1, "Walk"}, {0, "Idle"},
                        {2, "Run"},  {0, "Idle"}, {3, "Run"}, {1, "Walk"}};
    for (const Row& r : rows) {
        a.SetInteger("Walk", r.walk);
        Step();
        EXPECT_EQ(a.GetCurrentStateName(), r.state) << "after Walk := " << r.walk;
        EXPECT_TRUE(a.IsInState(r.state));
        EXPECT_EQ(a.GetInteger("Walk"), r.walk);
    }
    // The state just entered is sampled at its start: Walk's arm starts at z = 1.
    EXPECT_TRUE(Near(Child(rig, "Body/Arm").localPosition(), {0, 0, 1}));
}

TEST_F(AnimatorTest, StateClipIsSampledOnTheStateClock) {
    GameObject& rig = MakeRig();
    Animator& a = AddAnimator(rig, "Fighter");
    Transform& arm = Child(rig, "Body/Arm");

    a.SetInteger("Walk", 1);
    Step();  // enters Walk (0.5 s loop, arm z from 1 to -1)
    Step(15);
    EXPECT_NEAR(a.GetCurrentStateNormalizedTime(), 0.5f, 1e-4f);
    EXPECT_TRUE(Near(arm.localPosition(), {0, 0, 0}));

    a.speed = 0.5f;  // the animator's speed scales every state
    Step(15);
    EXPECT_NEAR(a.GetCurrentStateNormalizedTime(), 0.75f, 1e-4f);
    EXPECT_TRUE(Near(arm.localPosition(), {0, 0, -0.5f}));

    a.speed = 1;
    a.SetInteger("Walk", 2);
    Step();  // enters Run: the same clip at state speed 2
    Step(15);
    EXPECT_NEAR(a.GetCurrentStateNormalizedTime(), 1.0f, 1e-4f);  // one whole pass, wrapped
    EXPECT_TRUE(Near(arm.localPosition(), {0, 0, 1}, 1e-3f));
    Step(5);
    EXPECT_TRUE(Near(arm.localPosition(), {0, 0, 1 - 2 * (10.0f / 60.0f) / 0.5f}, 1e-3f));
}

// State clips are bound when the animator is set up; one whose targets are not all there yet
// binds when its state is first entered, so a part added in between is still animated, and
// a part that never comes is reported then, once, not at set-up.
TEST_F(AnimatorTest, StateClipFindsAPartAddedAfterTheAnimatorWasSetUp) {
    LogCapture log;
    GameObject& late = GameObject::Create("Late");
    GameObject& lateBody = GameObject::Create("Body", &late.transform());
    Animator& a = AddAnimator(late, "Fighter");
    GameObject& never = GameObject::Create("Never");
    GameObject::Create("Body", &never.transform());
    Animator& b = AddAnimator(never, "Fighter");
    Step();
    EXPECT_EQ(log.Count("Body/Arm"), 0);

    Transform& arm = GameObject::Create("Arm", &lateBody.transform()).transform();
    arm.SetLocalPosition({5, 5, 5});
    a.SetInteger("Walk", 1);
    b.SetInteger("Walk", 1);
    Step();  // both enter Walk: its arm starts at z = 1
    EXPECT_EQ(a.GetCurrentStateName(), "Walk");
    EXPECT_TRUE(Near(arm.localPosition(), {0, 0, 1}));
    EXPECT_EQ(log.Count("Body/Arm"), 1);  // the rig that never got an arm
    Step(3);
    EXPECT_EQ(log.Count("Body/Arm"), 1);
}

TEST_F(AnimatorTest, TriggerIsConsumedAndExitTimeWaitsForTheClip) {
    GameObject& rig = MakeRig();
    Animator& a = AddAnimator(rig, "Fighter");
    Step();

    a.SetTrigger("Throw");
    EXPECT_TRUE(a.GetTrigger("Throw"));
    Step();
    EXPECT_EQ(a.GetCurrentStateName(), "Throw");
    EXPECT_FALSE(a.GetTrigger("Throw")) << "the transition that fired consumes its trigger";

    // Throw lasts 0.5 s; its way back to Idle has exit time 1.
    Step(29);
    EXPECT_EQ(a.GetCurrentStateName(), "Throw");
    EXPECT_NEAR(a.GetCurrentStateNormalizedTime(), 29.0f / 30.0f, 1e-4f);
    Step();
    EXPECT_EQ(a.GetCurrentStateName(), "Idle");
    Step(10);
    EXPECT_EQ(a.GetCurrentStateName(), "Idle") << "a consumed trigger does not fire again";
}

TEST_F(AnimatorTest, TriggerStaysSetUntilATransitionTakesIt) {
    GameObject& rig = MakeRig();
    Animator& a = AddAnimator(rig, "Fighter");
    a.SetTrigger("Throw");
    Step();
    ASSERT_EQ(a.GetCurrentStateName(), "Throw");

    a.SetTrigger("Throw");  // Throw has no transition on "Throw": it waits
    Step(10);
    EXPECT_EQ(a.GetCurrentStateName(), "Throw");
    EXPECT_TRUE(a.GetTrigger("Throw"));
    Step(20);
    EXPECT_EQ(a.GetCurrentStateName(), "Idle");  // exit time reached: one transition per update
    Step();
    EXPECT_EQ(a.GetCurrentStateName(), "Throw");  // Idle takes the waiting trigger
    EXPECT_FALSE(a.GetTrigger("Throw"));
}

TEST_F(AnimatorTest, ResetTriggerDropsAQueuedTrigger) {
    GameObject& rig = MakeRig();
    Animator& a = AddAnimator(rig, "Fighter");
    Step();
    a.SetTrigger("Throw");
    a.SetTrigger("Die");
    a.ResetTrigger("Throw");
    a.ResetTrigger("Die");
    EXPECT_FALSE(a.GetTrigger("Throw"));
    Step(3);
    EXPECT_EQ(a.GetCurrentStateName(), "Idle");

    // Only the reset trigger is dropped.
    a.SetTrigger("Throw");
    a.SetTrigger("Dance");
    a.ResetTrigger("Dance");
    Step();
    EXPECT_EQ(a.GetCurrentStateName(), "Throw");
}

TEST_F(AnimatorTest, AnyStateTransitionLeavesEveryState) {
    struct Start { const char* name; std::function<void(Animator&)> enter; };
    const Start starts[] = {
        {"Idle", [](Animator&) {}},
        {"Walk", [](Animator& a) { a.SetInteger("Walk", 1); }},
        {"Run", [](Animator& a) { a.SetInteger("Walk", 2); }},
        {"Throw", [](Animator& a) { a.SetTrigger("Throw"); }},
        {"Dance", [](Animator& a) { a.SetTrigger("Dance"); }},
    };
    for (const Start& s : starts) {
        GameObject& rig = MakeRig(s.name);
        Animator& a = AddAnimator(rig, "Fighter");
        s.enter(a);
        Step();
        ASSERT_EQ(a.GetCurrentStateName(), s.name);
        a.SetTrigger("Die");
        Step();
        EXPECT_EQ(a.GetCurrentStateName(), "Die") << "from " << s.name;
        EXPECT_FALSE(a.GetTrigger("Die"));
    }
}

TEST_F(AnimatorTest, AnyStateDoesNotRestartTheCurrentStateUnlessAllowed) {
    GameObject& rig = MakeRig();
    Animator& a = AddAnimator(rig, "Figure");

    // "Sit" (State == 1) may not restart itself: it plays on.
    a.SetInteger("State", 1);
    Step();
    ASSERT_EQ(a.GetCurrentStateName(), "Sit");
    Step(30);
    EXPECT_NEAR(a.GetCurrentStateNormalizedTime(), 0.5f, 1e-4f);

    // "Wave" (State == 2) has canTransitionToSelf: every update starts it again.
    a.SetInteger("State", 2);
    Step();
    ASSERT_EQ(a.GetCurrentStateName(), "Wave");
    Step(30);
    EXPECT_EQ(a.GetCurrentStateName(), "Wave");
    EXPECT_FLOAT_EQ(a.GetCurrentStateNormalizedTime(), 0.0f);

    // A trigger whose Any State transition is skipped stays set.
    GameObject& other = MakeRig("Other");
    Animator& f = AddAnimator(other, "Fighter");
    f.SetTrigger("Die");
    Step();
    ASSERT_EQ(f.GetCurrentStateName(), "Die");
    f.SetTrigger("Die");
    Step(6);
    EXPECT_EQ(f.GetCurrentStateName(), "Die");
    EXPECT_NEAR(f.GetCurrentStateNormalizedTime(), 6.0f / 60.0f, 1e-4f);  // a clipless state lasts 1 s
    EXPECT_TRUE(f.GetTrigger("Die"));
}

TEST_F(AnimatorTest, ConditionModesOnIntBoolAndFloat) {
    // Figure: Any State -> Stand/Sit/Wave on State == 0/1/2; Stand -> Cheer on Happy and
    // Mood > 0.8; Stand -> Sulk on State != -1 and Mood < 0.2. Defaults: State -1, Mood 0.5.
    struct Row { int state; bool happy; float mood; const char* expected; };
    const Row rows[] = {
        {-1, false, 0.5f, "Stand"}, {1, false, 0.5f, "Sit"},   {2, false, 0.5f, "Wave"},
        {0, false, 0.5f, "Stand"},  {-1, true, 0.9f, "Cheer"}, {-1, true, 0.8f, "Stand"},
        {-1, false, 0.9f, "Stand"}, {5, false, 0.1f, "Sulk"},  {-1, false, 0.1f, "Stand"},
        {5, false, 0.2f, "Stand"},
    };
    int n = 0;
    for (const Row& r : rows) {
        GameObject& rig = MakeRig("Figure" + std::to_string(n++));
        Animator& a = AddAnimator(rig, "Figure");
        EXPECT_EQ(a.GetInteger("State"), -1);
        EXPECT_FLOAT_EQ(a.GetFloat("Mood"), 0.5f);
        a.SetInteger("State", r.state);
        a.SetBool("Happy", r.happy);
        a.SetFloat("Mood", r.mood);
        Step();
        EXPECT_EQ(a.GetCurrentStateName(), r.expected)
            << "State " << r.state << ", Happy " << r.happy << ", Mood " << r.mood;
    }
}

TEST_F(AnimatorTest, ExitTimeCountsPassesOfALoopingClipAndEventsFireOncePerPass) {
    GameObject& rig = MakeRig();
    AnimProbe& probe = rig.AddComponent<AnimProbe>();
    Animator& a = AddAnimator(rig, "Figure");
    a.SetBool("Happy", true);
    a.SetFloat("Mood", 0.9f);
    Step();
    ASSERT_EQ(a.GetCurrentStateName(), "Cheer");  // Beat: 0.5 s loop, Tick at 0, Ping(7) at 0.25
    a.SetBool("Happy", false);                    // Cheer -> Sulk holds, but only after 2.5 passes

    Step(74);  // 1.233 s
    EXPECT_EQ(a.GetCurrentStateName(), "Cheer");
    EXPECT_NEAR(a.GetCurrentStateNormalizedTime(), 74.0f / 30.0f, 1e-4f);
    EXPECT_EQ(probe.ticks, 3);  // at 0, 0.5 and 1.0
    EXPECT_EQ(probe.pings, (std::vector<int>{7, 7}));
    Step();  // 1.25 s = 2.5 passes
    EXPECT_EQ(probe.pings, (std::vector<int>{7, 7, 7}));
    EXPECT_EQ(a.GetCurrentStateName(), "Sulk");
    Step(30);
    EXPECT_EQ(probe.ticks, 3);  // Sulk has no clip
}

TEST_F(AnimatorTest, PlayJumpsToAStateAndUnknownNamesChangeNothing) {
    GameObject& rig = MakeRig();
    Animator& a = AddAnimator(rig, "Fighter");
    Step();

    a.Play("Dance");
    EXPECT_EQ(a.GetCurrentStateName(), "Dance");
    EXPECT_TRUE(a.IsInState("Dance"));
    EXPECT_FALSE(a.IsInState("Idle"));

    LogCapture log;
    a.Play("Dnace");
    a.Play("Dnace");
    EXPECT_EQ(a.GetCurrentStateName(), "Dance");
    EXPECT_EQ(log.Count("no state 'Dnace'"), 1);

    // Play at a normalized time: halfway through Throw, its exit comes after 0.25 s.
    a.Play("Throw", 0.5f);
    EXPECT_FLOAT_EQ(a.GetCurrentStateNormalizedTime(), 0.5f);
    Step(14);
    EXPECT_EQ(a.GetCurrentStateName(), "Throw");
    Step();
    EXPECT_EQ(a.GetCurrentStateName(), "Idle");
    EXPECT_EQ(a.GetCurrentStateName(1), "") << "only layer 0 exists";
}

TEST_F(AnimatorTest, UnknownParametersWarnOncePerNameAndDoNothing) {
    GameObject& rig = MakeRig();
    Animator& a = AddAnimator(rig, "Fighter");
    LogCapture log;
    for (int i = 0; i < 3; ++i) {
        a.SetInteger("Wlak", 1);
        a.SetTrigger("Jump");
        a.SetTrigger("Walk");     // exists, but is an Int
        a.SetInteger("Throw", 1); // exists, but is a Trigger
        EXPECT_EQ(a.GetInteger("Wlak"), 0);
        EXPECT_FALSE(a.GetBool("Jump"));
    }
    EXPECT_EQ(log.Count("'Wlak'"), 1);
    EXPECT_EQ(log.Count("'Jump'"), 1);
    EXPECT_EQ(log.Count("'Walk' is a Int, not a Trigger"), 1);
    EXPECT_EQ(log.Count("'Throw' is a Trigger, not a Int"), 1);
    EXPECT_EQ(log.LinesAt(LogLevel::Warning).size(), 4u);
    EXPECT_FALSE(a.HasParameter("Wlak"));
    EXPECT_TRUE(a.HasParameter("Walk"));

    Step(2);
    EXPECT_EQ(a.GetCurrentStateName(), "Idle");
    EXPECT_EQ(a.GetInteger("Walk"), 0);
    EXPECT_FALSE(a.GetTrigger("Throw"));
}

TEST_F(AnimatorTest, SwitchedOffAnimatorDoesNotAdvance) {
    struct Way { const char* name; std::function<void(Animator&, bool)> set; };
    const Way ways[] = {
        {"component", [](Animator& a, bool on) { a.SetEnabled(on); }},
        {"object", [](Animator& a, bool on) { a.gameObject().SetActive(on); }},
    };
    for (const Way& way : ways) {
        GameObject& rig = MakeRig(way.name);
        Animator& a = AddAnimator(rig, "Fighter");
        Transform& arm = Child(rig, "Body/Arm");
        a.SetInteger("Walk", 1);
        Step(5);
        ASSERT_EQ(a.GetCurrentStateName(), "Walk");
        const float time = a.GetCurrentStateNormalizedTime();
        const Vector3 pose = arm.localPosition();

        way.set(a, false);
        a.SetInteger("Walk", 0);
        Step(10);
        EXPECT_EQ(a.GetCurrentStateName(), "Walk") << way.name << ": no transitions while off";
        EXPECT_FLOAT_EQ(a.GetCurrentStateNormalizedTime(), time) << way.name;
        EXPECT_EQ(arm.localPosition(), pose) << way.name;

        way.set(a, true);  // goes on where it stopped, parameters kept
        Step();
        EXPECT_EQ(a.GetCurrentStateName(), "Idle") << way.name;
    }
}

TEST_F(AnimatorTest, InactiveAndDestroyedAnimatorsLeaveTheAnimationSystem) {
    GameObject& kept = MakeRig("Kept");
    GameObject& hidden = MakeRig("Hidden");
    GameObject& doomed = MakeRig("Doomed");
    Animator& a = AddAnimator(kept, "Fighter");
    AddAnimator(hidden, "Fighter");
    AddAnimator(Child(doomed, "Body").gameObject(), "Fighter");
    AnimationSystem& system = AnimationSystem::Get();
    EXPECT_EQ(system.AnimatorCount(), 3);

    hidden.SetActive(false);
    Object::Destroy(doomed);  // goes at the end of the frame, its child's animator with it
    EXPECT_EQ(system.AnimatorCount(), 2);
    Step();
    EXPECT_EQ(system.AnimatorCount(), 1);
    a.SetInteger("Walk", 1);
    Step(3);
    EXPECT_EQ(a.GetCurrentStateName(), "Walk");
    hidden.SetActive(true);
    EXPECT_EQ(system.AnimatorCount(), 2);
}

TEST_F(AnimatorTest, UnscaledAnimatorRunsAtTimeScaleZeroWhileScaledStandsStill) {
    GameObject& scaledRig = MakeRig("Scaled");
    GameObject& unscaledRig = MakeRig("Unscaled");
    Animator& scaled = AddAnimator(scaledRig, "Intro");
    Animator& unscaled = AddAnimator(unscaledRig, "Intro", AnimatorUpdateMode::UnscaledTime);
    Time::SetTimeScale(0);

    Step(30);  // Intro moves Body from z 0 to z 10 over 1 s, then exits to EndState
    EXPECT_NEAR(unscaled.GetCurrentStateNormalizedTime(), 0.5f, 1e-4f);
    EXPECT_TRUE(Near(Child(unscaledRig, "Body").localPosition(), {0, 0, 5}, 1e-3f));
    EXPECT_FLOAT_EQ(scaled.GetCurrentStateNormalizedTime(), 0.0f);
    EXPECT_TRUE(Near(Child(scaledRig, "Body").localPosition(), {0, 0, 0}));

    Step(30);
    EXPECT_EQ(unscaled.GetCurrentStateName(), "EndState");
    EXPECT_EQ(scaled.GetCurrentStateName(), "Intro");

    Time::SetTimeScale(1);
    Step(30);
    EXPECT_TRUE(Near(Child(scaledRig, "Body").localPosition(), {0, 0, 5}, 1e-3f));
}

TEST_F(AnimatorTest, AnimatorFromSceneData) {
    LoadSceneText(R"({"objects": [
        { "name": "Intro", "components": [
            { "type": "Animator", "controller": "Intro", "updateMode": "UnscaledTime", "speed": 2 } ],
          "children": [ { "name": "Body" } ] } ]})");
    GameObject* intro = engine->ActiveScene().FindRoot("Intro");
    ASSERT_NE(intro, nullptr);
    Animator* a = intro->GetComponent<Animator>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->updateMode, AnimatorUpdateMode::UnscaledTime);
    EXPECT_EQ(a->GetCurrentStateName(), "Intro");
    Time::SetTimeScale(0);
    Step(30);  // speed 2: the 1 s intro is over after 0.5 s of real time
    EXPECT_TRUE(a->IsInState("EndState"));
    EXPECT_TRUE(Near(intro->transform().Find("Body")->localPosition(), {0, 0, 10}));
}

}  // namespace
}  // namespace pb::test
