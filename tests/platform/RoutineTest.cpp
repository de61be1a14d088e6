// Routines: when each kind of wait resumes (in frames, at 60 frames a second), stopping,
// errors inside a routine, and the lifetime of a routine's coroutine frame.
#include "support/EngineTest.h"

#include "EngineFixtureTypes.h"
#include "platform/assets/Registry.h"
#include "platform/core/Routine.h"

#include <gmock/gmock.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace pb::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Counts coroutine frames that were destroyed: a routine holds one of these as a local.
int& FramesFreed() {
    // One counter serves the whole test program, so its value carries over from test to test
    // unless it is reset.
    static int n = 0;
    return n;
}
struct FrameWitness {
    FrameWitness() = default;
    // With copying deleted there is exactly one witness per routine body, so no frame is counted
    // twice.
    FrameWitness(const FrameWitness&) = delete;
    // Runs when the body ends, when an exception leaves it, or when a suspended frame is
    // destroyed. The witness exists only once the body has begun, so a routine whose first step
    // never ran is not counted.
    ~FrameWitness() { ++FramesFreed(); }
};

// Writes "<what>@<frame>" to its own log from its routines.
class Runner : public Behaviour {
public:
    std::vector<std::string> log;
    bool flag = false;
    int predicateCalls = 0;
    // The default -1 equals no frame number, so Update starts nothing unless a test sets it.
    int startAtFrame = -1;      // Update starts `pending` at this frame
    std::function<Routine(Runner&)> pending;

    // Frames(2) started at frame 0 writes frame0@0, frame1@1 and done@2: n waits end n frames
    // after the start. Like the other member routines it keeps a plain pointer to its Runner, so
    // it must not be resumed once the Runner is gone.
    Routine Frames(int n) {
        FrameWitness w;
        for (int i = 0; i < n; ++i) {
            Note("frame" + std::to_string(i));
            co_await NextFrame();
        }
        Note("done");
    }
    Routine Seconds(float s) {
        FrameWitness w;
        Note("begin");
        co_await WaitSeconds(s);
        Note("end");
    }
    Routine SecondsUnscaled(float s) {
        FrameWitness w;
        Note("begin");
        co_await WaitSecondsUnscaled(s);
        Note("end");
    }
    Routine Until() {
        FrameWitness w;
        Note("begin");
        // The calls are counted so that tests can tell how often the condition is checked, not
        // just when it came true.
        co_await WaitUntil([this] {
            ++predicateCalls;
            return flag;
        });
        Note("end");
    }
    Routine UntilThrows() {
        FrameWitness w;
        // Returns false until a test sets flag, so the exception comes from a later check of the
        // condition and not from starting the routine.
        co_await WaitUntil([this]() -> bool {
            if (flag) throw std::runtime_error("condition broke");
            return false;
        });
        Note("never");
    }
    Routine ThrowsLater() {
        FrameWitness w;
        Note("begin");
        co_await NextFrame();
        throw std::runtime_error("routine broke");
    }
    Routine ThrowsAtOnce() {
        FrameWitness w;
        Note("begin");
        throw std::runtime_error("broke at once");
        // Never reached, but it makes this function a coroutine. Without it the function would
        // throw while being called, before StartRoutine had a routine to run.
        co_return;
    }
    Routine Instant() {
        FrameWitness w;
        Note("instant");
        co_return;
    }
    // Holds `token` in its frame: the token's use count shows whether the frame still exists.
    Routine Holding(std::shared_ptr<int> token) {
        // The token is a parameter and so lives in the coroutine frame from the moment of the
        // call, before any of the body runs. That makes it usable for a routine that is refused,
        // where a local witness would not exist yet.
        Note("holding" + std::to_string(*token));
        co_await NextFrame();
    }
    Routine StopsItself() {
        FrameWitness w;
        Note("begin");
        // Called while this very routine is running. The body still carries on to the next
        // co_await, and from there it must not come back.
        StopAllRoutines();
        co_await NextFrame();
        Note("never");
    }

protected:
    void Update() override {
        // The frame number matches once, so the routine is started a single time although pending
        // stays set.
        if (pending && Time::frameCount() == startAtFrame) StartRoutine(pending(*this));
    }

private:
    void Note(const std::string& what) { log.push_back(what + "@" + std::to_string(Time::frameCount())); }
};
REGISTER_COMPONENT(Runner, FIELD(startAtFrame));

class RoutineTest : public EngineTest {
protected:
    // Resets the shared counter so that each test counts from zero.
    RoutineTest() { FramesFreed() = 0; }

    Runner& NewRunner(const std::string& name = "Runner") {
        return GameObject::Create(name).AddComponent<Runner>();
    }
};

TEST_F(RoutineTest, FirstStepRunsInsideStartRoutine) {
    Runner& r = NewRunner();
    RoutineHandle h = r.StartRoutine(r.Frames(2));
    EXPECT_TRUE(h);
    // The first step has already run, at frame 0, because no Step has been made yet.
    EXPECT_THAT(r.log, ElementsAre("frame0@0"));
    EXPECT_EQ(r.RunningRoutineCount(), 1);

    // One that ends in its first step is over when StartRoutine returns.
    RoutineHandle done = r.StartRoutine(r.Instant());
    // A handle is valid even if its routine is already over, so a true handle does not mean that
    // the routine is still running.
    EXPECT_TRUE(done);
    EXPECT_NE(done, h);
    EXPECT_EQ(r.log.back(), "instant@0");
    EXPECT_EQ(r.RunningRoutineCount(), 1);
    r.StopRoutine(done);  // harmless
    EXPECT_EQ(r.RunningRoutineCount(), 1);
}

TEST_F(RoutineTest, NextFrameResumesOncePerFrame) {
    Runner& r = NewRunner();
    r.StartRoutine(r.Frames(3));
    // Two frames more than the routine needs, to show that nothing is written after it ended.
    Step(5);
    EXPECT_THAT(r.log, ElementsAre("frame0@0", "frame1@1", "frame2@2", "done@3"));
    EXPECT_EQ(r.RunningRoutineCount(), 0);
    EXPECT_EQ(FramesFreed(), 1);
}

TEST_F(RoutineTest, RoutineStartedInUpdateResumesInTheNextFrameNotInThisFramesRoutinePhase) {
    Runner& r = NewRunner();
    r.startAtFrame = 5;
    // Frames writes its first line during Update of frame 5. If the routine phase of that same
    // frame resumed it, frame1 would read @5 instead of @6.
    r.pending = [](Runner& self) { return self.Frames(2); };
    Step(8);
    EXPECT_THAT(r.log, ElementsAre("frame0@5", "frame1@6", "done@7"));
}

struct WaitCase {
    const char* name;
    float timeScale;
    float seconds;
    int startFrame;  // 0: started before the first frame; otherwise from Update in that frame
    bool unscaled;
    // The frame in which the wait ends, counted from the start of the test: HalfSecondFromUpdate
    // starts in frame 5 and waits 30 frames, so it is 35.
    int endFrame;
};

class WaitSecondsTest : public RoutineTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WaitSecondsTest, ResumesAtTheExpectedFrame) {
    const WaitCase& c = GetParam();
    Time::SetTimeScale(c.timeScale);
    Runner& r = NewRunner();
    // Picks the kind of wait for the case. The same callable serves a direct start and a start
    // from Update.
    auto make = [&c](Runner& self) { return c.unscaled ? self.SecondsUnscaled(c.seconds) : self.Seconds(c.seconds); };
    if (c.startFrame == 0) {
        r.StartRoutine(make(r));
    } else {
        r.startAtFrame = c.startFrame;
        r.pending = make;
    }
    // Stops one frame short of the expected end, so a wait that ends too early fails here and one
    // that ends too late fails after the next Step. With endFrame 1 this runs no frame.
    Step(c.endFrame - 1);
    EXPECT_THAT(r.log, ElementsAre("begin@" + std::to_string(c.startFrame)));
    Step();
    EXPECT_THAT(r.log, ElementsAre("begin@" + std::to_string(c.startFrame), "end@" + std::to_string(c.endFrame)));
}

// Half a second is 30 frames at normal speed, 60 at half speed and 15 at double speed, while
// unscaled waits take 30 at any time scale. A wait of zero seconds still resumes in the following
// frame: 0 gives 1, and 3 gives 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, WaitSecondsTest,
    ::testing::Values(WaitCase{"HalfSecond", 1, 0.5f, 0, false, 30}, WaitCase{"HalfSecondFromUpdate", 1, 0.5f, 5, false, 35},
                      WaitCase{"HalfSpeed", 0.5f, 0.5f, 0, false, 60}, WaitCase{"DoubleSpeed", 2, 0.5f, 0, false, 15},
                      WaitCase{"OneFrame", 1, 1.0f / 60.0f, 0, false, 1}, WaitCase{"Zero", 1, 0, 0, false, 1},
                      WaitCase{"ZeroFromUpdate", 1, 0, 3, false, 4}, WaitCase{"TwoSeconds", 1, 2, 0, false, 120},
                      WaitCase{"UnscaledWhileFrozen", 0, 0.5f, 0, true, 30},
                      WaitCase{"UnscaledAtDoubleSpeed", 2, 0.5f, 0, true, 30}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoutineTest, TimeScaleZeroFreezesScaledWaits) {
    Runner& r = NewRunner();
    r.StartRoutine(r.Seconds(0.5f));
    // Uses up 10 of the 30 frames the wait needs.
    Step(10);
    Time::SetTimeScale(0);
    // These 300 frames add nothing to the scaled time, so 20 frames of waiting are left.
    Step(300);
    EXPECT_THAT(r.log, ElementsAre("begin@0"));
    Time::SetTimeScale(1);
    // Reaches frame 329, one short of the end: 10 + 300 + 20 = 330.
    Step(19);
    EXPECT_THAT(r.log, ElementsAre("begin@0"));
    Step();
    EXPECT_THAT(r.log, ElementsAre("begin@0", "end@330"));
}

TEST_F(RoutineTest, WaitUntilChecksOncePerFrameAndResumesInTheFrameItHolds) {
    Runner& r = NewRunner();
    r.StartRoutine(r.Until());
    Step(9);
    EXPECT_THAT(r.log, ElementsAre("begin@0"));
    EXPECT_EQ(r.predicateCalls, 1 + 9);  // once when it started, then once per frame
    r.flag = true;                       // between frames 9 and 10
    Step();
    EXPECT_THAT(r.log, ElementsAre("begin@0", "end@10"));
    EXPECT_EQ(r.RunningRoutineCount(), 0);

    // Already true: it does not wait at all.
    r.log.clear();
    // The flag is still true from before, so the first check succeeds inside StartRoutine and both
    // lines carry frame 10.
    r.StartRoutine(r.Until());
    EXPECT_THAT(r.log, ElementsAre("begin@10", "end@10"));
}

TEST_F(RoutineTest, WaitUntilSeesChangesMadeInUpdateOfTheSameFrame) {
    Runner& r = NewRunner();
    auto& setter = r.gameObject().AddComponent<Scripted>();
    setter.onUpdate = [&r](Scripted&) {
        // The routine phase follows Update, so a flag set in frame 4 ends the wait in frame 4 and
        // not in frame 5.
        if (Time::frameCount() == 4) r.flag = true;
    };
    r.StartRoutine(r.Until());
    Step(6);
    EXPECT_THAT(r.log, ElementsAre("begin@0", "end@4"));
}

TEST_F(RoutineTest, StopRoutineEndsOnlyThatRoutineOfThatComponent) {
    Runner& a = NewRunner("A");
    Runner& b = NewRunner("B");
    RoutineHandle a1 = a.StartRoutine(a.Frames(100));
    // A quarter of a second is 15 frames, so this one is still waiting when the other routine is
    // stopped.
    RoutineHandle a2 = a.StartRoutine(a.Seconds(0.25f));
    RoutineHandle b1 = b.StartRoutine(b.Frames(100));
    Step(2);
    // A handle works only on the component that started the routine. Both counts below must stay
    // as they were.
    b.StopRoutine(a1);  // not b's: nothing happens
    a.StopRoutine(b1);  // not a's either
    EXPECT_EQ(a.RunningRoutineCount(), 2);
    EXPECT_EQ(b.RunningRoutineCount(), 1);

    a.StopRoutine(a1);
    EXPECT_EQ(a.RunningRoutineCount(), 1);
    a.log.clear();
    Step(20);
    EXPECT_THAT(a.log, ElementsAre("end@15"));  // the other routine still finished
    // One line from the start, two from the first two frames and twenty from the later ones.
    EXPECT_EQ(b.log.size(), 3u + 20u);
    // One frame freed by stopping and one by running out. The routine of B is still alive and not
    // counted.
    EXPECT_EQ(FramesFreed(), 2);

    a.StopRoutine(a2);  // finished already: harmless
    a.StopRoutine(RoutineHandle{});
    EXPECT_EQ(b.RunningRoutineCount(), 1);
}

TEST_F(RoutineTest, StopAllRoutinesEndsEveryRoutineOfTheComponentAndFreesThem) {
    Runner& a = NewRunner("A");
    Runner& b = NewRunner("B");
    a.StartRoutine(a.Frames(100));
    a.StartRoutine(a.Until());
    a.StartRoutine(a.Seconds(1));
    b.StartRoutine(b.Frames(100));
    a.StopAllRoutines();
    EXPECT_EQ(a.RunningRoutineCount(), 0);
    a.log.clear();
    // Would let the Until routine finish if it had survived the stop. Likewise the 70 frames are
    // more than the 60 that the one-second wait needs.
    a.flag = true;
    Step(70);
    EXPECT_THAT(a.log, IsEmpty());
    EXPECT_EQ(b.RunningRoutineCount(), 1);
    EXPECT_EQ(FramesFreed(), 3);
}

TEST_F(RoutineTest, RoutineThatStopsItselfIsNotResumed) {
    Runner& r = NewRunner();
    r.StartRoutine(r.StopsItself());
    // The stop came from inside the first step, and the routine is already off the count when
    // StartRoutine returns.
    EXPECT_EQ(r.RunningRoutineCount(), 0);
    Step(3);
    EXPECT_THAT(r.log, ElementsAre("begin@0"));
    EXPECT_EQ(FramesFreed(), 1);
}

TEST_F(RoutineTest, RoutineThatThrowsIsLoggedAndEndsWhileTheOthersGoOn) {
    LogCapture log;
    Runner& r = NewRunner("Thrower");
    r.StartRoutine(r.ThrowsLater());
    r.StartRoutine(r.Frames(3));
    EXPECT_EQ(r.RunningRoutineCount(), 2);
    // In frame 1 the first routine throws, and the second, started after it, must still get its
    // turn in that frame.
    Step();
    EXPECT_EQ(log.Count("Exception in a routine of Runner on 'Thrower': routine broke"), 1);
    EXPECT_EQ(r.RunningRoutineCount(), 1);
    Step(3);
    EXPECT_THAT(r.log, ElementsAre("begin@0", "frame0@0", "frame1@1", "frame2@2", "done@3"));
    EXPECT_EQ(log.LinesAt(LogLevel::Error).size(), 1u);
    // One frame ended by its exception and one by finishing: both must be released.
    EXPECT_EQ(FramesFreed(), 2);
}

TEST_F(RoutineTest, RoutineThatThrowsInItsFirstStepIsLoggedAtOnce) {
    LogCapture log;
    Runner& r = NewRunner("Thrower");
    // The exception is caught and logged inside StartRoutine and does not reach the caller. If it
    // did, the test would fail here.
    r.StartRoutine(r.ThrowsAtOnce());
    EXPECT_EQ(log.Count("Exception in a routine of Runner on 'Thrower': broke at once"), 1);
    EXPECT_EQ(r.RunningRoutineCount(), 0);
    Step();
    EXPECT_EQ(FramesFreed(), 1);
}

TEST_F(RoutineTest, WaitConditionThatThrowsIsLoggedAndEndsTheRoutine) {
    LogCapture log;
    Runner& r = NewRunner("Waiter");
    r.StartRoutine(r.UntilThrows());
    // The condition is checked and returns false in these frames, so the failure comes from a
    // routine that was waiting normally.
    Step(2);
    r.flag = true;
    // The first of these frames throws. The second shows that the condition is not called again,
    // as the error is logged once.
    Step(2);
    EXPECT_EQ(log.Count("condition broke"), 1);
    EXPECT_EQ(log.Count("'Waiter'"), 1);
    EXPECT_EQ(r.RunningRoutineCount(), 0);
    EXPECT_THAT(r.log, IsEmpty());
    EXPECT_EQ(FramesFreed(), 1);
}

TEST_F(RoutineTest, RoutinesDieWithTheirComponent) {
    GameObject& go = GameObject::Create("Owner");
    Runner& r = go.AddComponent<Runner>();
    // A second Runner on the same object shows that destroying one component leaves its sibling's
    // routines alone.
    Runner& other = go.AddComponent<Runner>();
    r.StartRoutine(r.Frames(100));
    // A wait of 6 frames, so at frame 3 it is still suspended and can be freed only by the
    // destroy.
    r.StartRoutine(r.Seconds(0.1f));
    other.StartRoutine(other.Frames(100));
    Step(2);
    Object::Destroy(r);
    Step();  // r goes at the end of this frame
    EXPECT_EQ(FramesFreed(), 2);
    size_t otherSteps = other.log.size();
    Step(10);
    EXPECT_EQ(FramesFreed(), 2);
    EXPECT_EQ(other.log.size(), otherSteps + 10);

    // Destroying the object takes the remaining component and its routine with it, which brings
    // the total to 3.
    Object::Destroy(go);
    Step();
    EXPECT_EQ(FramesFreed(), 3);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectDoesNothingButWarn) {
    LogCapture log;
    GameObject& parent = GameObject::Create("Parent");
    GameObject& go = GameObject::Create("Sleeper", &parent.transform());
    Runner& r = go.AddComponent<Runner>();
    // The object itself is not switched off. It counts as inactive because its parent is.
    parent.SetActive(false);
    auto token = std::make_shared<int>(7);
    RoutineHandle h = r.StartRoutine(r.Holding(token));
    EXPECT_FALSE(h);
    EXPECT_THAT(r.log, IsEmpty());  // not even the first step
    EXPECT_EQ(r.RunningRoutineCount(), 0);
    // Back to the test's own copy: the refused routine was destroyed along with the token in its
    // frame, not kept for later.
    EXPECT_EQ(token.use_count(), 1);  // its frame is gone
    ASSERT_EQ(log.LinesAt(LogLevel::Warning).size(), 1u);
    EXPECT_NE(log.LinesAt(LogLevel::Warning)[0].find("'Parent/Sleeper'"), std::string::npos);
    // Activating the object again must not bring back the refused start.
    parent.SetActive(true);
    Step(3);
    EXPECT_THAT(r.log, IsEmpty());
}

// Ended routines leave their state records for the next starts to reuse: a reused record
// must start clean (not stopped, no wait or condition left over) and an old handle must
// not reach the routine that now lives in its record.
TEST_F(RoutineTest, RoutinesStartedAfterOthersEndedRunAsIfFresh) {
    Runner& a = NewRunner("A");
    Runner& b = NewRunner("B");
    RoutineHandle waited = a.StartRoutine(a.Until());      // ends through its condition
    RoutineHandle stopped = a.StartRoutine(a.Seconds(5));   // ended from outside
    RoutineHandle ran = a.StartRoutine(a.Frames(1));        // runs out
    a.StopRoutine(stopped);
    // Ends the Until routine in the next frame. Together with the stopped one and the short one,
    // this leaves three records that ended in three different ways.
    a.flag = true;
    Step(3);
    ASSERT_EQ(a.RunningRoutineCount(), 0);
    a.log.clear();
    a.flag = false;

    RoutineHandle frames = b.StartRoutine(b.Frames(2));
    RoutineHandle until = b.StartRoutine(b.Until());
    RoutineHandle seconds = b.StartRoutine(b.Seconds(0.05f));
    // Handles must differ even when the routines share a record, otherwise an old handle would
    // pass for a new one.
    for (RoutineHandle old : {waited, stopped, ran})
        for (RoutineHandle now : {frames, until, seconds}) EXPECT_NE(old, now);
    // Each old handle is tried on both components, as the records may have moved from A to B. None
    // of these calls may touch the three new routines.
    for (RoutineHandle old : {waited, stopped, ran}) {
        a.StopRoutine(old);
        b.StopRoutine(old);
    }
    EXPECT_EQ(b.RunningRoutineCount(), 3);
    // Taken after the start, so the first check inside StartRoutine is not part of the difference.
    const int callsBefore = b.predicateCalls;
    Step(4);
    // Everything starts at frame 3. Frames(2) is done at 5, and 0.05 seconds are 3 frames, so that
    // wait ends at 6. A leftover wait of five seconds or an old condition would change these
    // numbers.
    EXPECT_THAT(b.log, ElementsAre("frame0@3", "begin@3", "begin@3", "frame1@4", "done@5", "end@6"));
    EXPECT_EQ(b.predicateCalls - callsBefore, 4);  // the new condition, once per frame, nothing older
    EXPECT_EQ(b.RunningRoutineCount(), 1);
    b.flag = true;
    Step();
    EXPECT_EQ(b.RunningRoutineCount(), 0);
    EXPECT_THAT(a.log, IsEmpty());
}

TEST_F(RoutineTest, DisabledComponentOnAnActiveObjectCanRunRoutines) {
    Runner& r = NewRunner();
    // Disabling the component is not the same as deactivating its object: the start is accepted
    // and the routine is resumed in each frame as usual.
    r.SetEnabled(false);
    RoutineHandle h = r.StartRoutine(r.Frames(2));
    EXPECT_TRUE(h);
    Step(2);
    EXPECT_THAT(r.log, ElementsAre("frame0@0", "frame1@1", "done@2"));
}

}  // namespace
}  // namespace pb::test
