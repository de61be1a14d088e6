// The input model: touches and their phases frame by frame, the primary pointer that a
// mouse or the first finger drives, the keyboard, and the screen size.
#include "support/EngineTest.h"

#include "platform/input/Input.h"
#include "platform/input/InputInjector.h"
#include "platform/input/InputModule.h"
#include "platform/input/Screen.h"

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace pb::test {
namespace {

// What one frame of a one-finger gesture should look like.
struct Frame {
    // Run calls these in order and then steps once, so an empty list means a frame in which
    // nothing new arrives.
    std::vector<std::function<void()>> inject;  // queued before the frame
    int touchCount;
    // With nullopt Run skips the touch and pointer position checks, and the row's position and
    // delta are not looked at.
    std::optional<TouchPhase> phase;  // of touch 0 (finger 3)
    Vector2 position;
    Vector2 delta;
    // In the tables the press frame has held and down both true, while the lift frame has up true
    // and held already false.
    bool held, down, up;  // primary pointer
};

// Phases are compared as text so that a failed check prints "Moved" and not a bare enum number.
const char* Name(TouchPhase p) {
    switch (p) {
        case TouchPhase::Began: return "Began";
        case TouchPhase::Moved: return "Moved";
        case TouchPhase::Stationary: return "Stationary";
        case TouchPhase::Ended: return "Ended";
        case TouchPhase::Canceled: return "Canceled";
    }
    return "?";
}

class InputTest : public EngineTest {
protected:
    // Plays the table against the running engine: queue the row's events, step one frame, compare.
    // Rows depend on the ones before them, because the finger's state carries over from frame to
    // frame, so they cannot be reordered.
    void Run(const std::vector<Frame>& frames) {
        for (size_t i = 0; i < frames.size(); ++i) {
            const Frame& f = frames[i];
            for (auto& inject : f.inject) inject();
            Step();
            SCOPED_TRACE("frame " + std::to_string(i + 1));
            // Fatal on a mismatch, because GetTouch(0) below throws when there are no touches. It
            // leaves Run but not the calling test, whose later lines still execute.
            ASSERT_EQ(Input::touchCount(), f.touchCount);
            if (f.phase) {
                Touch touch = Input::GetTouch(0);
                EXPECT_STREQ(Name(touch.phase), Name(*f.phase));
                EXPECT_EQ(touch.fingerId, 3);
                EXPECT_EQ(touch.position, f.position);
                EXPECT_EQ(touch.deltaPosition, f.delta);
                // The first finger drives the primary pointer, so both must report the same place,
                // the lift frame included.
                EXPECT_EQ(Input::mousePosition(), f.position);
            }
            EXPECT_EQ(Input::GetMouseButton(0), f.held);
            EXPECT_EQ(Input::GetMouseButtonDown(0), f.down);
            EXPECT_EQ(Input::GetMouseButtonUp(0), f.up);
        }
    }
};

}  // namespace

TEST_F(InputTest, PressHoldDragReleaseGoesThroughEveryPhaseInOrder) {
    using P = TouchPhase;
    // Deltas are measured from the previous frame's position: (130, 260) after (100, 200) gives
    // (30, 60). With two moves the last one sets the position, and (150, 250) after (130, 260)
    // gives (20, -10). The lifted finger stays listed for its Ended frame, hence a count of 1
    // there and 0 one frame later.
    std::vector<Frame> frames = {
        {{[] { InputInjector::Press(3, {100, 200}); }}, 1, P::Began, {100, 200}, {0, 0}, true, true, false},
        {{}, 1, P::Stationary, {100, 200}, {0, 0}, true, false, false},
        {{[] { InputInjector::Move(3, {130, 260}); }}, 1, P::Moved, {130, 260}, {30, 60}, true, false, false},
        // Two moves within one frame add up.
        {{[] { InputInjector::Move(3, {140, 260}); }, [] { InputInjector::Move(3, {150, 250}); }},
         1, P::Moved, {150, 250}, {20, -10}, true, false, false},
        {{}, 1, P::Stationary, {150, 250}, {0, 0}, true, false, false},
        {{[] { InputInjector::Release(3); }}, 1, P::Ended, {150, 250}, {0, 0}, false, false, true},
        {{}, 0, std::nullopt, {}, {}, false, false, false},
    };
    Run(frames);
}

TEST_F(InputTest, EventsQueuedTogetherStillGetAFrameEach) {
    // A whole tap and drag queued before one frame: the press keeps its own frame, the
    // move waits for the next one, the lift for the one after.
    using P = TouchPhase;
    // All three events are queued in the first row, and the later rows inject nothing: they show
    // the queue draining by itself. The drag's delta is (40, 50) minus (10, 10), which is (30,
    // 40).
    std::vector<Frame> frames = {
        {{[] { InputInjector::Press(3, {10, 10}); }, [] { InputInjector::Move(3, {40, 50}); },
          [] { InputInjector::Release(3); }},
         1, P::Began, {10, 10}, {0, 0}, true, true, false},
        {{}, 1, P::Moved, {40, 50}, {30, 40}, true, false, false},
        {{}, 1, P::Ended, {40, 50}, {0, 0}, false, false, true},
        {{}, 0, std::nullopt, {}, {}, false, false, false},
    };
    Run(frames);
    // Guards against an event that was played but left in the queue, which the table alone would
    // not reveal.
    EXPECT_EQ(InputInjector::PendingCount(), 0);
}

TEST_F(InputTest, NothingChangesBeforeTheNextFrame) {
    Step();
    InputInjector::Press(0, {5, 5});
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButton(0));
    // The press sits in the queue and reaches the state that Input reports during the next Step.
    EXPECT_EQ(InputInjector::PendingCount(), 1);
    Step();
    EXPECT_EQ(Input::touchCount(), 1);
}

// The GetTouch index is a place in landing order, not a finger id, so the same finger can move to
// another index when an earlier one leaves. The primary pointer follows its own rule, tied to the
// finger that pressed it.
TEST_F(InputTest, TouchCountAndOrderWithSeveralFingers) {
    InputInjector::Press(0, {10, 10});
    Step();
    InputInjector::Press(1, {500, 500});
    Step();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    // The second finger does not press the primary pointer again, and it does not move it.
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Vector2(10, 10));

    InputInjector::Release(0);
    Step();
    EXPECT_EQ(Input::touchCount(), 2);  // the lifted finger is still listed in its Ended frame
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    Step();
    ASSERT_EQ(Input::touchCount(), 1);
    // Finger 1 has moved from index 1 to index 0, now that finger 0's Ended frame is over.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    // The finger that stayed does not take the pointer over; the next finger that lands does.
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), Vector2(10, 10));  // the pointer stays where it was let go
    // Finger 0 lands a second time while finger 1 is still down. It takes the pointer, yet it is
    // listed after finger 1, since a reused id does not win back its old place.
    InputInjector::Press(0, {300, 40});
    Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Vector2(300, 40));
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);  // order of landing
    EXPECT_EQ(Input::GetTouch(1).fingerId, 0);
}

// The second press has to wait behind the release of the same finger. If both were applied in one
// frame, game code would miss the Ended phase and see the touch jump from (10, 10) to (90, 90).
TEST_F(InputTest, FingerLiftedAndPressedAgainInOneBatchGetsAFreshBegan) {
    InputInjector::Press(2, {10, 10});
    Step();
    InputInjector::Release(2);
    InputInjector::Press(2, {90, 90});
    Step();
    // One entry, not two: the new touch is not listed beside the old one that is ending.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(90, 90));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
}

TEST_F(InputTest, PressOfAFingerAlreadyDownAndEventsOfUnknownFingersAreIgnored) {
    InputInjector::Press(0, {10, 10});
    Step();
    // Finger 0 is already down, so this press must neither restart the touch nor move it to (70,
    // 70). The checks below expect Stationary at (10, 10).
    InputInjector::Press(0, {70, 70});
    InputInjector::Move(5, {1, 1});
    InputInjector::Release(6);
    Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(10, 10));
    // Ignored events are still taken off the queue, so they cannot pile up or hold back later
    // ones.
    EXPECT_EQ(InputInjector::PendingCount(), 0);
}

TEST_F(InputTest, CancelledTouchesEndWithCanceledAndReleaseThePointer) {
    InputInjector::Press(0, {10, 10});
    // Presses of different fingers share a frame. Were this one held back, finger 1 would be in
    // its Began phase after the next Step and not yet Canceled.
    InputInjector::Press(1, {20, 20});
    Step();
    InputInjector::Cancel(1);
    Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Canceled);
    InputInjector::CancelAll();
    Step();
    // Finger 1 had its Canceled frame in the step before and is gone, so CancelAll leaves finger 0
    // alone in the list.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    Step();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, MouseDrivesThePointerWithoutTouches) {
    InputInjector::MoveMouse({50, 60});
    Step();
    EXPECT_EQ(Input::mousePosition(), Vector2(50, 60));
    EXPECT_FALSE(Input::GetMouseButton(0));

    InputInjector::PressMouse(0, {70, 80});
    // Different buttons do not wait for each other either: both go down in the same frame.
    InputInjector::PressMouse(1, {70, 80});
    Step();
    EXPECT_EQ(Input::touchCount(), 0);  // a mouse press is no touch
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_FALSE(Input::GetMouseButton(2));
    EXPECT_EQ(Input::mousePosition(), Vector2(70, 80));

    // A release queued right after a move while held waits a frame, after the move.
    InputInjector::MoveMouse({90, 100});
    InputInjector::ReleaseMouse(0);
    Step();
    EXPECT_TRUE(Input::GetMouseButton(0));
    // From the press at (70, 80) to (90, 100) is (20, 20). The delta is read from the input
    // module's mouse state.
    EXPECT_EQ(InputModule::Get().mouse().delta, Vector2(20, 20));
    Step();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    // Buttons are tracked separately, so letting go of button 0 leaves button 1 held.
    EXPECT_TRUE(Input::GetMouseButton(1));
    EXPECT_EQ(Input::mousePosition(), Vector2(90, 100));
}

// The release of W is put off to the second frame so that its press can be seen. The LeftArrow
// press queued behind it still lands in the first frame, which means that waiting is per key and
// does not block the rest of the queue.
TEST_F(InputTest, KeysArePressedHeldAndReleasedAFrameEach) {
    InputInjector::PressKey(KeyCode::W);
    InputInjector::ReleaseKey(KeyCode::W);
    InputInjector::PressKey(KeyCode::LeftArrow);
    Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
    EXPECT_TRUE(Input::GetKey(KeyCode::W));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::LeftArrow));
    EXPECT_FALSE(Input::GetKey(KeyCode::A));
    EXPECT_TRUE(Input::anyKey());
    Step();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
    // Down lasts for the one frame of the press, while GetKey stays true until the release.
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::LeftArrow));
    EXPECT_TRUE(Input::GetKey(KeyCode::LeftArrow));
    InputInjector::ReleaseKey(KeyCode::LeftArrow);
    Step();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::LeftArrow));
    // A key in its release frame no longer counts as held, so anyKey is already false here.
    EXPECT_FALSE(Input::anyKey());
}

TEST_F(InputTest, BadRequestsAreRefused) {
    EXPECT_EQ(Input::touchCount(), 0);  // nothing pressed yet: no input
    EXPECT_THROW(Input::GetTouch(0), std::out_of_range);
    EXPECT_THROW(InputInjector::Press(-1, {0, 0}), std::invalid_argument);
    EXPECT_THROW(InputInjector::PressMouse(3, {0, 0}), std::invalid_argument);
    EXPECT_THROW(InputInjector::PressKey(KeyCode::None), std::invalid_argument);
    // Asking about a button that does not exist answers false, whereas injecting a press for one
    // throws.
    EXPECT_FALSE(Input::GetMouseButton(7));
    InputInjector::Press(0, {1, 1});
    Step();
    EXPECT_THROW(Input::GetTouch(1), std::out_of_range);
    EXPECT_THROW(Input::GetTouch(-1), std::out_of_range);
}

TEST_F(InputTest, ANewEngineStartsWithoutInputFromTheLastOne) {
    InputInjector::Press(0, {1, 1});
    InputInjector::Press(1, {2, 2});
    Step();
    // Left unprocessed on purpose: the queue as well as the two live touches must not reach the
    // next engine.
    InputInjector::Release(0);
    // Destroy the old engine first. Assigning straight from StartEngine would build the new one
    // while the old one was still alive.
    engine.reset();
    engine = StartEngine();
    Step();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(InputInjector::PendingCount(), 0);
}

TEST_F(InputTest, ScreenIsTheReferenceScreenUnlessSet) {
    // The fixture's project settings leave the reference screen at its default.
    EXPECT_EQ(Screen::width(), 1080);
    EXPECT_EQ(Screen::height(), 1920);
    Screen::SetSize(800, 600);
    EXPECT_EQ(Screen::size(), Vector2(800, 600));
    // Sizes below 1 are raised to 1 per axis, so a division by width or height stays defined.
    Screen::SetSize(0, -5);
    EXPECT_EQ(Screen::size(), Vector2(1, 1));
    // Moves away from the default again, so that the 1080 expected below can be credited to the
    // new engine.
    Screen::SetSize(800, 600);
    engine.reset();
    engine = StartEngine();
    EXPECT_EQ(Screen::width(), 1080);
    Screen::SetSize(640, 480);
    // Drops the override within a running engine, without a restart.
    Screen::ResetSize();
    EXPECT_EQ(Screen::height(), 1920);
}

}  // namespace pb::test
