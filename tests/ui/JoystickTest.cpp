// The base joystick control, driven by injected touches through the pointer routing.
#include "UiTest.h"

#include "platform/core/Log.h"
#include "platform/input/Screen.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"

namespace pb::test {
namespace {

// Loads a scene with one joystick, injects touches, and checks the values the control reports and
// where its knob goes. LoadStick builds the scene from text and runs the first frame, in which the
// control sets itself up; Stick and Knob then find the parts by path. A test injects a press, move
// or release and runs a frame, because the control receives the touch during that frame. Drag has
// an effect while finger 0 is down, between Press and Release. The base is 200 units wide, so its
// radius is 100 and an offset of 50 units reads as 0.5.
class JoystickTest : public UiTest {
protected:
    // A full-screen touch area carrying the control; its 200 x 200 base is centred at
    // (540, 460) on a 1080 x 1920 screen, the knob inside it.
    void LoadStick(const std::string& type = "Joystick", const std::string& extra = "",
                   const std::string& canvas = R"({"type": "Canvas"})") {
        // The Image with alpha 0 makes the whole screen a receiver, so a press far from the base
        // still reaches the control. Base is anchored to the middle of the screen, so
        // anchoredPosition (0, -500) puts its pivot at (540, 960 - 500) = (540, 460). The extra
        // text is pasted after the control's last field, so it has to start with a comma; a key
        // repeated there replaces the earlier value.
        LoadSceneText(R"({"objects": [
          {"name": "Canvas", "components": [)" + canvas + R"(, {"type": "RectTransform"}], "children": [
            {"name": "Stick", "components": [
               {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
               {"type": "Image", "color": [1, 1, 1, 0]},
               {"type": ")" + type + R"(", "deadZone": 0.2, "handleRange": 1,
                "background": "Canvas/Stick/Base", "handle": "Canvas/Stick/Base/Knob")" + extra + R"(}],
             "children": [
               {"name": "Base", "components": [{"type": "RectTransform", "pivot": [0, 1], "sizeDelta": [200, 200],
                                                "anchoredPosition": [0, -500]}, {"type": "Image"}],
                "children": [{"name": "Knob", "components": [{"type": "RectTransform", "anchorMin": [1, 1],
                                                              "sizeDelta": [80, 80]}, {"type": "Image"}]}]}]}]}]})");
        Step();  // the control sets itself up in its first frame
    }
    // Looked up by path on each call, so a test that loads the scene again gets the new control
    // and not a stale reference.
    Joystick& Stick() { return *ObjectAt("Canvas/Stick").GetComponent<Joystick>(); }
    RectTransform& Knob() { return ComponentAt<RectTransform>("Canvas/Stick/Base/Knob"); }

    // The finger jumps straight to the point in one frame; finger 0 must have been pressed before.
    void Drag(Vector2 to) {
        InputInjector::Move(0, to);
        Step();
    }
};

void ExpectNear(Vector2 a, Vector2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
}

}  // namespace

TEST_F(JoystickTest, PressAndDragGiveValuesInTheUnitCircleAndReleaseGivesZero) {
    LoadStick();
    Joystick& stick = Stick();
    // Set up in its first frame: the base's pivot centred (it stays where it was drawn),
    // the knob centred on the base.
    EXPECT_EQ(ComponentAt<RectTransform>("Canvas/Stick/Base").pivot, Vector2(0.5f, 0.5f));
    // The scene loads the knob with anchorMin (1, 1), so equality here shows that the control
    // overwrote it.
    EXPECT_EQ(Knob().anchorMin, Vector2(0.5f, 0.5f));
    EXPECT_EQ(Knob().anchorMax, Vector2(0.5f, 0.5f));
    EXPECT_EQ(stick.Direction(), Vector2(0, 0));

    InputInjector::Press(0, {540, 460});
    Step();
    EXPECT_EQ(stick.Direction(), Vector2(0, 0));

    struct Case {
        Vector2 to;
        Vector2 input;
        const char* why;
    };
    // Values are the offset from the base's centre divided by 100. (555, 460) is 0.15 out, below
    // the dead zone of 0.2, and reads zero. (560, 480) gives (0.2, 0.2), whose length 0.28 is past
    // the dead zone, so it is kept as it is. (840, 860) gives (3, 4), length 5, and is cut to
    // (0.6, 0.8).
    const Case cases[] = {
        {{555, 460}, {0, 0}, "inside the dead zone (0.15 of the radius)"},
        {{560, 480}, {0.2f, 0.2f}, "just outside the dead zone: the value is not rescaled"},
        {{590, 460}, {0.5f, 0}, "half way right"},
        {{540, 410}, {0, -0.5f}, "half way down"},
        {{840, 860}, {0.6f, 0.8f}, "far outside: cut to the unit circle, direction kept"},
        {{140, 460}, {-1, 0}, "twice the radius to the left"},
    };
    // One press spans all the cases. Each value is measured from the base's centre, not from the
    // previous point, so the order of the cases does not matter.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Drag(c.to);
        ExpectNear(stick.Direction(), c.input);
        EXPECT_EQ(stick.Horizontal(), stick.Direction().x);
        EXPECT_EQ(stick.Vertical(), stick.Direction().y);
        EXPECT_LE(stick.Direction().magnitude(), 1.0f + 1e-6f);
        // In the dead zone case the knob is expected at zero as well: it follows the reported
        // value, not the finger.
        ExpectNear(Knob().anchoredPosition, c.input * 100.0f);  // radius 100, handle range 1
    }

    InputInjector::Release(0);
    Step();
    EXPECT_EQ(stick.Horizontal(), 0);
    EXPECT_EQ(stick.Vertical(), 0);
    EXPECT_EQ(Knob().anchoredPosition, Vector2(0, 0));
    Drag({900, 900});  // no finger down: nothing moves
    EXPECT_EQ(stick.Direction(), Vector2(0, 0));
}

TEST_F(JoystickTest, APressStartsTheInputAtThePointer) {
    // The scene already sets handleRange to 1; the repeated key overrides it with 0.5. The press
    // is (615 - 540) / 100 = 0.75 off centre, and the knob moves 0.75 * 100 * 0.5 = 37.5 units.
    // The range changes the knob's travel but not the value.
    LoadStick(R"(Joystick)", R"(, "handleRange": 0.5)");
    InputInjector::Press(0, {615, 460});
    Step();
    ExpectNear(Stick().Direction(), {0.75f, 0});
    ExpectNear(Knob().anchoredPosition, {37.5f, 0});  // half the range
}

TEST_F(JoystickTest, AxisOptionsKeepOneAxis) {
    struct Case {
        const char* axis;
        Vector2 input;
    };
    const Case cases[] = {{"Both", {0.5f, 0.5f}}, {"Horizontal", {0.5f, 0}}, {"Vertical", {0, 0.5f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.axis);
        LoadStick("Joystick", std::string(R"(, "axisOptions": ")") + c.axis + "\"");
        InputInjector::Press(0, {540, 460});
        Step();
        // An offset of (50, 50) would read (0.5, 0.5); a single-axis option zeroes the other
        // component.
        Drag({590, 510});
        ExpectNear(Stick().Direction(), c.input);
        InputInjector::Release(0);
        Step();
    }
}

TEST_F(JoystickTest, ValuesDoNotDependOnTheScreenSize) {
    // The same layout on a half-size screen: the base is 100 pixels wide there.
    Screen::SetSize(540, 960);
    LoadStick("Joystick", "", R"({"type": "Canvas", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1080, 1920]})");
    // The scale is 540 / 1080 = 0.5, so the base's centre is at (270, 480 - 250) = (270, 230) and
    // its radius is 50 pixels. The drag of 25 pixels is therefore half the radius.
    InputInjector::Press(0, {270, 230});
    Step();
    Drag({295, 230});
    ExpectNear(Stick().Direction(), {0.5f, 0});
    ExpectNear(Knob().anchoredPosition, {50, 0});  // canvas units, not pixels
}

TEST_F(JoystickTest, ScreenPointToAnchoredPositionMovesTheBaseUnderAPoint) {
    LoadStick();
    auto& base = ComponentAt<RectTransform>("Canvas/Stick/Base");
    const Vector2 points[] = {{700, 1500}, {100, 120}, {540, 960}};
    for (Vector2 p : points) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        // The pivot was centred in the first frame, so putting the pivot on the point puts the
        // centre of the base there too.
        base.anchoredPosition = Stick().ScreenPointToAnchoredPosition(p);
        ExpectNear(base.GetScreenRect().center(), p);
        // A press there now starts at zero, and a drag steers from there.
        InputInjector::Press(0, p);
        Step();
        EXPECT_EQ(Stick().Direction(), Vector2(0, 0));
        Drag(p + Vector2{0, 50});
        ExpectNear(Stick().Direction(), {0, 0.5f});
        InputInjector::Release(0);
        Step();
    }
}

TEST_F(JoystickTest, AControlBuiltOnItExtendsTheHandlers) {
    LoadStick("CountingJoystick", R"(, "label": "city")");
    auto* stick = ObjectAt("Canvas/Stick").GetComponent<CountingJoystick>();
    ASSERT_NE(stick, nullptr);
    EXPECT_EQ(stick->label, "city");
    EXPECT_EQ(stick->deadZone, 0.2f);  // the base's fields are read for it too
    InputInjector::Press(0, {540, 460});
    // This frame delivers the press, which already counts as the first of the three drags expected
    // below.
    Step();
    Drag({560, 460});
    Drag({590, 460});
    ExpectNear(stick->Direction(), {0.5f, 0});
    InputInjector::Release(0);
    Step();
    EXPECT_EQ(stick->downs, 1);
    EXPECT_EQ(stick->drags, 3);  // the press is handled as a drag to the press point
    EXPECT_EQ(stick->ups, 1);
    EXPECT_EQ(stick->Direction(), Vector2(0, 0));
}

TEST_F(JoystickTest, SwitchingTheControlOffLetsGo) {
    LoadStick();
    InputInjector::Press(0, {540, 460});
    Step();
    Drag({640, 460});
    ExpectNear(Stick().Direction(), {1, 0});
    // No frame runs after this call, so the value and the knob must be reset by the switching off
    // itself and not by a later release or update.
    Stick().SetEnabled(false);
    EXPECT_EQ(Stick().Direction(), Vector2(0, 0));
    EXPECT_EQ(Knob().anchoredPosition, Vector2(0, 0));
}

TEST_F(JoystickTest, AMissingBackgroundIsLoggedByName) {
    LoadSceneText(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Stick", "components": [{"type": "RectTransform", "sizeDelta": [400, 400]}, {"type": "Image"},
                                         {"type": "Joystick"}]}]}]})");
    // The capture has to exist before the first Step to catch the message from the set-up. That is
    // why the scene is loaded directly here: LoadStick would run that frame itself.
    LogCapture log;
    Step();
    InputInjector::Press(0, {540, 960});
    Step();
    EXPECT_EQ(log.Count("missing reference: background"), 2);  // its first frame and the press
    EXPECT_EQ(ObjectAt("Canvas/Stick").GetComponent<Joystick>()->Direction(), Vector2(0, 0));
}

}  // namespace pb::test
