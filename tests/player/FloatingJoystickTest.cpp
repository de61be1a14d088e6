// The floating joystick: hidden until a finger has been held for 0.16 s of scaled time,
// then shown under the first touch point with the input at zero; hidden and at zero again
// when the finger lifts. Driven by injected touches through the pointer routing.
#include "PlayerTest.h"

namespace pb::test {
namespace {

class FloatingJoystickTest : public PlayerTest {
protected:
    // Only the canvas: the joystick alone.
    void LoadStick() {
        LoadSceneText(R"({"objects": [)" + CanvasJson() + "]}");
        Step();  // the joystick sets itself up (and hides) in its first frame
    }
    RectTransform& BaseRect() { return ComponentAt<RectTransform>("Canvas/Stick/Base"); }
};

void ExpectNear2(Vector2 a, Vector2 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
}

}  // namespace

TEST_F(FloatingJoystickTest, ShowsOnlyAfterTheHoldTimeOfScaledTime) {
    // At 60 frames a second the 0.16 s run out during the 10th frame of the press; the
    // routine sees it one frame later. At half the time scale the hold lasts twice as
    // many frames.
    struct Case {
        float timeScale;
        int hiddenThrough;  // frames of the press (the press frame is 1) still hidden
        int shownBy;
    };
    const Case cases[] = {{1.0f, 9, 11}, {0.5f, 19, 21}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "time scale " << c.timeScale);
        LoadStick();
        Time::SetTimeScale(c.timeScale);
        ASSERT_FALSE(Base().activeSelf()) << "hidden from the first frame on";
        InputInjector::Press(0, {300, 500});
        int frame = 0;
        for (; frame < c.hiddenThrough; ++frame) {
            Step();
            ASSERT_FALSE(Base().activeSelf()) << "frame " << frame + 1;
            EXPECT_TRUE(Stick().IsActivated());
        }
        while (frame < c.shownBy && !Base().activeSelf()) {
            Step();
            ++frame;
        }
        EXPECT_TRUE(Base().activeSelf()) << "shown by frame " << c.shownBy;
        // Under the first touch point, the input starting at zero there.
        ExpectNear2(BaseRect().GetScreenRect().center(), {300, 500});
        EXPECT_EQ(Stick().Direction(), Vector2(0, 0));
        InputInjector::Release(0);
        Step();
        Time::SetTimeScale(1);
    }
}

TEST_F(FloatingJoystickTest, AHeldPressSteersFromTheFirstTouchPointAndTheReleaseHidesIt) {
    LoadStick();
    InputInjector::Press(0, {700, 300});
    Step(12);  // 0.2 s, held still
    ASSERT_TRUE(Base().activeSelf());
    EXPECT_EQ(Stick().Direction(), Vector2(0, 0));

    InputInjector::Move(0, {750, 300});
    Step();
    ExpectNear2(Stick().Direction(), {0.5f, 0});
    InputInjector::Move(0, {700, 100});
    Step();
    ExpectNear2(Stick().Direction(), {0, -1});

    InputInjector::Release(0);
    Step();
    EXPECT_FALSE(Base().activeSelf());
    EXPECT_FALSE(Stick().IsActivated());
    EXPECT_EQ(Stick().Direction(), Vector2(0, 0));

    // The next press shows it again, at the new point.
    InputInjector::Press(0, {200, 700});
    Step(12);
    ASSERT_TRUE(Base().activeSelf());
    ExpectNear2(BaseRect().GetScreenRect().center(), {200, 700});
}

TEST_F(FloatingJoystickTest, PressesThatNeverShowTheJoystick) {
    struct Case {
        const char* what;
        void (*press)();
        void (*lift)();
        int heldFrames;
        void (*laterPress)() = nullptr;  // a frame after `press`
    };
    const Case cases[] = {
        {"a 0.1 s tap", [] { InputInjector::Press(0, {540, 400}); }, [] { InputInjector::Release(0); }, 6},
        {"a tap lifted in the frame after the press", [] { InputInjector::Press(0, {540, 400}); },
         [] { InputInjector::Release(0); }, 1},
        {"a mouse press without any touch", [] { InputInjector::PressMouse(0, {540, 400}); },
         [] { InputInjector::ReleaseMouse(0); }, 40},
        {"a second finger while an older one outside the area is touch 0",
         [] { InputInjector::Press(0, {540, 1500}); },  // upper half: no joystick there
         [] { InputInjector::Release(1); }, 40, [] { InputInjector::Press(1, {540, 400}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadStick();
        LogCapture log;
        c.press();
        if (c.laterPress) {
            Step();
            c.laterPress();
        }
        for (int i = 0; i < c.heldFrames; ++i) {
            Step();
            EXPECT_FALSE(Base().activeSelf());
        }
        c.lift();
        // Long after the hold time: the timing routine, if any, ended without showing it.
        for (int i = 0; i < 30; ++i) {
            Step();
            ASSERT_FALSE(Base().activeSelf()) << "frame " << i;
        }
        EXPECT_FALSE(Stick().IsActivated());
        EXPECT_EQ(Stick().Direction(), Vector2(0, 0));
        EXPECT_TRUE(log.LinesAt(LogLevel::Error).empty()) << "a press without a touch is not a fault";
        InputInjector::CancelAll();
        InputInjector::ReleaseMouse(0);
        Step();
    }
}

}  // namespace pb::test
