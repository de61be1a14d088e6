// The simple clip player: Play / Stop / isPlaying as game code polls them, the end of a
// clip that does not loop, automatic play on enable, and scaled against unscaled time.
#include "animation/AnimationTestSupport.h"
#include "platform/animation/Animation.h"
#include "platform/assets/Registry.h"

namespace pb::test {
namespace {

// Fixture for tests of the Animation component. Expected poses come from frame counts: a frame is
// 1/60 s, so Step(30) moves an unpaused clip on by 0.5 s.
class ClipPlayerTest : public AnimationTest {
protected:
    // Returns the component with its object active again. With playAutomatically and a valid clip
    // it is already playing at time 0, so callers need no Play() and the next Step() is its first
    // frame.
    Animation& AddPlayer(GameObject& go, const char* clip, bool playAutomatically,
                         AnimatorUpdateMode mode = AnimatorUpdateMode::Normal) {
        // Inactive while set up, so that playAutomatically sees the clip on enable.
        go.SetActive(false);
        Animation& a = go.AddComponent<Animation>();
        a.clip = clip;
        a.playAutomatically = playAutomatically;
        a.updateMode = mode;
        go.SetActive(true);
        return a;
    }
};

TEST_F(ClipPlayerTest, PlayStopAndIsPlaying) {
    GameObject& rig = MakeRig();
    Transform& arm = Child(rig, "Body/Arm");
    Animation& a = AddPlayer(rig, "Bob", false);  // Bob: arm (0,0,0) -> (2,4,0) in 1 s
    EXPECT_FALSE(a.isPlaying());
    Step(10);
    EXPECT_EQ(arm.localPosition(), Vector3(0, 0, 0)) << "nothing plays before Play";

    EXPECT_TRUE(a.Play());
    EXPECT_TRUE(a.isPlaying()) << "playing from the call on, before any frame";
    // 0.5 s is half of Bob's first second, hence half of (2,4,0).
    Step(30);
    EXPECT_TRUE(a.isPlaying());
    EXPECT_TRUE(Near(arm.localPosition(), {1, 2, 0}, 1e-3f));

    a.Stop();
    EXPECT_FALSE(a.isPlaying());
    // Had the clip run on, these 30 frames would have brought the arm to (2,4,0).
    Step(30);
    EXPECT_TRUE(Near(arm.localPosition(), {1, 2, 0}, 1e-3f)) << "a stopped clip leaves the pose as it was";

    EXPECT_TRUE(a.Play());  // from the start again
    Step(15);
    EXPECT_TRUE(Near(arm.localPosition(), {0.5f, 1, 0}, 1e-3f));
    // Restarts at time 0. Without that, the next 15 frames would end at 0.5 s with the arm at
    // (1,2,0), not at 0.25 s with (0.5,1,0).
    a.Play();  // also while playing
    Step(15);
    EXPECT_TRUE(Near(arm.localPosition(), {0.5f, 1, 0}, 1e-3f));
}

TEST_F(ClipPlayerTest, ClipThatDoesNotLoopStopsAtItsEnd) {
    GameObject& rig = MakeRig();
    Animation& a = AddPlayer(rig, "Bob", true);  // 2 s
    EXPECT_TRUE(a.isPlaying());
    // 119 frames are 1.983 s, just short of the end; the next one reaches 2 s.
    Step(119);
    EXPECT_TRUE(a.isPlaying());
    Step();
    EXPECT_FALSE(a.isPlaying());
    // The last pose is applied and held, and time() stays at the clip's length instead of going
    // back to 0.
    EXPECT_TRUE(Near(Child(rig, "Body/Arm").localPosition(), {2, 0, 0}));
    EXPECT_FLOAT_EQ(a.time(), 2.0f);

    // A looping clip plays on.
    GameObject& spinner = MakeRig("Spinner");
    Animation& spin = AddPlayer(spinner, "Spin", true);  // 1 s loop
    Step(150);
    EXPECT_TRUE(spin.isPlaying());
    // 150 frames are 2.5 s: time() counts on over the passes and is not wrapped to the 1 s length.
    EXPECT_NEAR(spin.time(), 2.5f, 1e-4f);
}

TEST_F(ClipPlayerTest, PlayAutomaticallyStartsOnEveryEnable) {
    GameObject& rig = MakeRig();
    Transform& arm = Child(rig, "Body/Arm");
    Animation& a = AddPlayer(rig, "Bob", true);
    Step(30);
    ASSERT_TRUE(Near(arm.localPosition(), {1, 2, 0}, 1e-3f));

    rig.SetActive(false);
    EXPECT_FALSE(a.isPlaying()) << "switching the object off stops the clip";
    Step(10);
    rig.SetActive(true);
    EXPECT_TRUE(a.isPlaying());
    // 0.25 s from a fresh start. Resuming at 0.5 s would have given 0.75 s and (1.5,3,0).
    Step(15);
    EXPECT_TRUE(Near(arm.localPosition(), {0.5f, 1, 0}, 1e-3f)) << "from the start again";

    a.SetEnabled(false);
    EXPECT_FALSE(a.isPlaying());
    // Cleared while the component is off, because the flag is acted on at the next enable.
    a.playAutomatically = false;
    a.SetEnabled(true);
    EXPECT_FALSE(a.isPlaying());
}

TEST_F(ClipPlayerTest, UnscaledClipRunsAtTimeScaleZeroWhileScaledStandsStill) {
    GameObject& scaledRig = MakeRig("Scaled");
    GameObject& unscaledRig = MakeRig("Unscaled");
    Animation& scaled = AddPlayer(scaledRig, "Bob", true);
    Animation& unscaled = AddPlayer(unscaledRig, "Bob", true, AnimatorUpdateMode::UnscaledTime);
    Time::SetTimeScale(0);
    Step(30);
    EXPECT_TRUE(Near(Child(unscaledRig, "Body/Arm").localPosition(), {1, 2, 0}, 1e-3f));
    EXPECT_TRUE(Near(Child(scaledRig, "Body/Arm").localPosition(), {0, 0, 0}));
    // Together with the first 30 frames this makes 120, or 2 s, the whole of Bob in unscaled time.
    // The scaled player still counts as playing although its time has not moved.
    Step(90);
    EXPECT_FALSE(unscaled.isPlaying());
    EXPECT_TRUE(scaled.isPlaying());
    EXPECT_FLOAT_EQ(scaled.time(), 0.0f);
}

TEST_F(ClipPlayerTest, NothingToPlayIsAWarningNotAPlay) {
    LogCapture log;
    GameObject& idle = MakeRig("Sleeper");
    Animation& a = AddPlayer(idle, "Bob", false);
    // The clip itself is valid, so the inactive object is the one reason for Play() to refuse.
    idle.SetActive(false);
    EXPECT_FALSE(a.Play());
    EXPECT_FALSE(a.isPlaying());
    EXPECT_EQ(log.Count("inactive"), 1);

    GameObject& empty = MakeRig("Empty");
    Animation& none = AddPlayer(empty, "", true);
    EXPECT_FALSE(none.isPlaying()) << "playAutomatically without a clip does nothing";
    EXPECT_FALSE(none.Play());
    // The one warning comes from the explicit Play(); the automatic start without a clip is
    // silent.
    EXPECT_EQ(log.Count("no clip"), 1);

    GameObject& lost = MakeRig("Lost");
    Animation& missing = AddPlayer(lost, "NoSuchClip", false);
    EXPECT_FALSE(missing.Play());
    // Still fails the second time, though nothing more is logged.
    EXPECT_FALSE(missing.Play());
    EXPECT_EQ(log.Count("unknown animation clip 'NoSuchClip'"), 1) << "reported once";
}

TEST_F(ClipPlayerTest, ClipPlayerFromSceneData) {
    LoadSceneText(R"({"objects": [
        { "name": "Caption", "components": [
            { "type": "Animation", "clip": "Bob", "playAutomatically": true, "updateMode": "UnscaledTime" } ],
          "children": [ { "name": "Body", "children": [ { "name": "Arm" } ] } ] } ]})");
    GameObject* caption = engine->ActiveScene().FindRoot("Caption");
    // ASSERT leaves the test on null, since the pointer is dereferenced next.
    ASSERT_NE(caption, nullptr);
    Animation* a = caption->GetComponent<Animation>();
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->isPlaying());
    Time::SetTimeScale(0);
    // At 1 s Bob is at its turning point, (2,4,0); with time scale 0 it gets there only if
    // updateMode was read from the scene.
    Step(60);
    EXPECT_TRUE(Near(caption->transform().Find("Body/Arm")->localPosition(), {2, 4, 0}, 1e-3f));

    // Play and Stop are registered methods, for buttons and events.
    const TypeInfo* type = Registry::Find("Animation");
    ASSERT_NE(type, nullptr);
    ASSERT_NE(type->FindMethod("Stop"), nullptr);
    // Calls Stop by name through the type's registration, with self(a) as the target and an empty
    // Json because Stop takes no argument.
    type->FindMethod("Stop")->invoke(type->self(a), Json());
    EXPECT_FALSE(a->isPlaying());
}

}  // namespace
}  // namespace pb::test
