// The steering keys on the on-screen joysticks: arrows and WASD give the input while no
// finger holds the stick, diagonals are cut to length 1, the floating stick waits for the
// same 0.16 s hold as a finger, a finger wins over the keys, and letting go gives zero.
#include "player/PlayerTest.h"

#include "platform/input/InputInjector.h"
#include "player/FixedJoystick.h"

#include <cmath>
#include <string>
#include <vector>

namespace pb::test {
namespace {

class KeyboardJoystickTest : public PlayerTest {
protected:
    // The joystick canvas alone, with the floating or the plain stick.
    void LoadStick(bool floating) {
        std::string canvas = CanvasJson();
        if (!floating) canvas.replace(canvas.find("FloatingJoystick"), 16, "FixedJoystick");
        LoadSceneText(R"({"objects": [)" + canvas + "]}");
        Step();
    }
    Joystick& Stick() { return ComponentAt<Joystick>("Canvas/Stick"); }
    void Press(const std::vector<KeyCode>& keys) {
        for (KeyCode k : keys) InputInjector::PressKey(k);
    }
    void Release(const std::vector<KeyCode>& keys) {
        for (KeyCode k : keys) InputInjector::ReleaseKey(k);
    }
};

TEST_F(KeyboardJoystickTest, KeysGiveTheDirectionCutToTheUnitCircle) {
    const float d = std::sqrt(0.5f);
    struct Case {
        const char* name;
        std::vector<KeyCode> keys;
        Vector2 expected;
    };
    const std::vector<Case> cases = {
        {"right arrow", {KeyCode::RightArrow}, {1, 0}},
        {"left arrow", {KeyCode::LeftArrow}, {-1, 0}},
        {"up arrow", {KeyCode::UpArrow}, {0, 1}},
        {"down arrow", {KeyCode::DownArrow}, {0, -1}},
        {"D", {KeyCode::D}, {1, 0}},
        {"A", {KeyCode::A}, {-1, 0}},
        {"W", {KeyCode::W}, {0, 1}},
        {"S", {KeyCode::S}, {0, -1}},
        {"up and right", {KeyCode::UpArrow, KeyCode::RightArrow}, {d, d}},
        {"S and A", {KeyCode::S, KeyCode::A}, {-d, -d}},
        {"W and the left arrow", {KeyCode::W, KeyCode::LeftArrow}, {-d, d}},
        {"right and D count once", {KeyCode::RightArrow, KeyCode::D}, {1, 0}},
        {"left and right cancel", {KeyCode::LeftArrow, KeyCode::RightArrow}, {0, 0}},
        {"up, down and right", {KeyCode::UpArrow, KeyCode::DownArrow, KeyCode::RightArrow}, {1, 0}},
        {"a key that does not steer", {KeyCode::Space}, {0, 0}},
    };
    for (bool floating : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(floating ? "floating: " : "fixed: ") + c.name);
            LoadStick(floating);
            Press(c.keys);
            Step(20);  // past the floating stick's hold
            EXPECT_NEAR(Stick().Horizontal(), c.expected.x, 1e-4f);
            EXPECT_NEAR(Stick().Vertical(), c.expected.y, 1e-4f);
            Release(c.keys);
            Step();
            EXPECT_EQ(Stick().Horizontal(), 0.0f);
            EXPECT_EQ(Stick().Vertical(), 0.0f);
        }
    }
}

// The floating stick steers from the keys only once they were held for 0.16 s of scaled
// time (the 10th frame at 60 frames a second, the 20th at half speed); the plain one at once.
TEST_F(KeyboardJoystickTest, OnlyTheFloatingStickWaitsForTheHold) {
    struct Case {
        bool floating;
        float timeScale;
        int firstSteeringFrame;
    };
    for (const Case c : {Case{false, 1, 1}, Case{true, 1, 10}, Case{true, 0.5f, 20}}) {
        SCOPED_TRACE(std::string(c.floating ? "floating" : "fixed") + " at time scale " + std::to_string(c.timeScale));
        LoadStick(c.floating);
        Time::SetTimeScale(c.timeScale);
        InputInjector::PressKey(KeyCode::RightArrow);
        int first = 0;
        for (int frame = 1; frame <= 40 && first == 0; ++frame) {
            Step();
            if (Stick().Horizontal() != 0) first = frame;
        }
        EXPECT_EQ(first, c.firstSteeringFrame);
        InputInjector::ReleaseKey(KeyCode::RightArrow);
        Step();
        Time::SetTimeScale(1);
    }
}

TEST_F(KeyboardJoystickTest, AShortKeyTapLeavesTheFloatingStickAtZero) {
    LoadStick(true);
    InputInjector::PressKey(KeyCode::W);
    for (int i = 0; i < 6; ++i) {  // 0.1 s
        Step();
        EXPECT_EQ(Stick().Vertical(), 0.0f) << "frame " << i;
    }
    InputInjector::ReleaseKey(KeyCode::W);
    Step();
    // A new press times its hold from the start again.
    InputInjector::PressKey(KeyCode::W);
    Step(6);
    EXPECT_EQ(Stick().Vertical(), 0.0f);
    Step(6);
    EXPECT_EQ(Stick().Vertical(), 1.0f);
    EXPECT_FALSE(Base().activeSelf());  // the keys steer without showing the base
}

TEST_F(KeyboardJoystickTest, AFingerOnTheStickWinsOverTheKeys) {
    LoadStick(false);
    const Rect base = ComponentAt<RectTransform>("Canvas/Stick/Base").GetScreenRect();
    const Vector2 centre = base.center();
    InputInjector::PressKey(KeyCode::RightArrow);
    Step(3);
    EXPECT_EQ(Stick().Horizontal(), 1.0f);
    // A finger pressed half a radius left of the centre: its input, not the keys'.
    InputInjector::Press(0, centre - Vector2{kStickRadius / 2, 0});
    Step();
    EXPECT_NEAR(Stick().Horizontal(), -0.5f, 1e-3f);
    Step(3);
    EXPECT_NEAR(Stick().Horizontal(), -0.5f, 1e-3f);
    // When it lifts the keys, still held, steer again.
    InputInjector::Release(0);
    Step(2);
    EXPECT_EQ(Stick().Horizontal(), 1.0f);
    InputInjector::ReleaseKey(KeyCode::RightArrow);
    Step();
    EXPECT_EQ(Stick().Horizontal(), 0.0f);
}

TEST_F(KeyboardJoystickTest, TheHandleShowsTheKeysAndCentresWhenTheyLetGo) {
    LoadStick(false);
    RectTransform& knob = ComponentAt<RectTransform>("Canvas/Stick/Base/Knob");
    InputInjector::PressKey(KeyCode::UpArrow);
    Step(2);
    EXPECT_NEAR(knob.anchoredPosition.x, 0.0f, 1e-3f);
    EXPECT_NEAR(knob.anchoredPosition.y, kStickRadius, 1e-3f);
    InputInjector::ReleaseKey(KeyCode::UpArrow);
    Step();
    EXPECT_NEAR(knob.anchoredPosition.y, 0.0f, 1e-3f);
}

// The fight player walks from the keys and, when they let go, stands and attacks again.
TEST_F(KeyboardJoystickTest, TheFightPlayerWalksFromTheKeysAndStopsWhenTheyLetGo) {
    LoadFight();
    StartFight();
    Settle();
    PlayerController::canMove = true;
    const Vector3 start = PlayerT().position();
    InputInjector::PressKey(KeyCode::RightArrow);
    Step(40);
    EXPECT_GT(PlayerT().position().x - start.x, 0.3f);
    EXPECT_EQ(PlayerAnimator().GetInteger("Walk"), 2);
    EXPECT_TRUE(Player().PlayerUseInput());
    InputInjector::ReleaseKey(KeyCode::RightArrow);
    Step(2);
    EXPECT_FALSE(Player().PlayerUseInput());
    EXPECT_EQ(PlayerAnimator().GetInteger("Walk"), 0);
    const Vector3 stopped = PlayerT().position();
    Step(10);
    EXPECT_NEAR(PlayerT().position().x, stopped.x, 1e-3f);
}

}  // namespace
}  // namespace pb::test
