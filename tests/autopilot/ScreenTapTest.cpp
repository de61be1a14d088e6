// Finding what to tap on the screen, and tapping it through injected touches.
#include "support/EngineTest.h"
#include "support/ObjectPaths.h"

#include "autopilot/Finger.h"
#include "autopilot/ScreenTap.h"
#include "platform/core/Scene.h"
#include "platform/input/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace pb::test {
namespace {

// Builds small canvases from JSON text, asks ScreenTap for a point or a button, and checks the
// answer against the scene just written. Element writes one rectangle, and TargetScene nests one
// or two of them under a canvas. Each test steps a frame after loading and before its first query.
// In the table test the point found then drives a Finger, so the geometry is confirmed by a click
// arriving at the button.
class ScreenTapTest : public EngineTest {
protected:
    ScreenTapTest() : EngineTest("../autopilot/fixtures") { Screen::SetSize(1000, 2000); }

    static Rect ScreenRectOf(const std::string& path) { return ObjectAt(path).GetComponent<RectTransform>()->GetScreenRect(); }
};

// With a sizeDelta of zero the rectangle is exactly the span between its anchors, so the four
// numbers are fractions of the parent. `extra` is pasted into the component list right after the
// RectTransform, so it must be empty or begin with a comma.
std::string Element(const std::string& name, float x0, float y0, float x1, float y1, const std::string& extra) {
    return R"({"name": ")" + name + R"(", "components": [
        {"type": "RectTransform", "anchorMin": [)" + std::to_string(x0) + ", " + std::to_string(y0) +
           R"(], "anchorMax": [)" + std::to_string(x1) + ", " + std::to_string(y1) + R"(], "sizeDelta": [0, 0]})" +
           extra + "]}";
}

// A button "Canvas/Target" and, drawn above it, "Canvas/Cover".
std::string TargetScene(const std::string& target, const std::string& cover) {
    // The separator goes in only together with a cover, because a comma with nothing after it
    // would break the children list.
    return R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" + target +
           (cover.empty() ? "" : ", " + cover) + "]}]}";
}

// The Image is what receives the touch: the last case of the table below keeps the Button but
// turns off the Image's raycastTarget, and no point is expected.
constexpr const char* kButton = R"(, {"type": "Image"}, {"type": "Button"})";

TEST_F(ScreenTapTest, PointOnFindsWhereAPressReachesTheElementAndATapThereClicksItOnce) {
    struct Case {
        const char* what;
        std::string target;
        std::string cover;
        bool reachable;
    };
    // On the 1000 by 2000 screen, anchors 0.2 to 0.6 and 0.2 to 0.4 span x 200 to 600 and y 400 to
    // 800. "Centre covered" hides the midpoint (400, 600), so a search that tried only the centre
    // would fail. "Left two thirds covered" leaves just x 400 to 500 free, and "half off screen"
    // has its centre at x 1100, beyond the edge.
    const std::vector<Case> cases = {
        {"uncovered", Element("Target", 0.2f, 0.2f, 0.6f, 0.4f, kButton), "", true},
        {"centre covered", Element("Target", 0.2f, 0.2f, 0.6f, 0.4f, kButton),
         Element("Cover", 0.3f, 0.25f, 0.5f, 0.35f, R"(, {"type": "Image"})"), true},
        {"left two thirds covered", Element("Target", 0.2f, 0.2f, 0.5f, 0.4f, kButton),
         Element("Cover", 0.0f, 0.0f, 0.4f, 1.0f, R"(, {"type": "Image"})"), true},
        {"covered everywhere", Element("Target", 0.2f, 0.2f, 0.6f, 0.4f, kButton),
         Element("Cover", 0.1f, 0.1f, 0.7f, 0.5f, R"(, {"type": "Image"})"), false},
        {"cover takes no touches", Element("Target", 0.2f, 0.2f, 0.6f, 0.4f, kButton),
         Element("Cover", 0.1f, 0.1f, 0.7f, 0.5f, R"(, {"type": "Image", "raycastTarget": false})"), true},
        {"half off screen", Element("Target", 0.8f, 0.2f, 1.4f, 0.4f, kButton), "", true},
        {"off screen", Element("Target", 1.1f, 0.2f, 1.4f, 0.4f, kButton), "", false},
        {"no area", Element("Target", 0.5f, 0.5f, 0.5f, 0.5f, kButton), "", false},
        {"takes no touches", Element("Target", 0.2f, 0.2f, 0.6f, 0.4f, R"(, {"type": "Image", "raycastTarget": false}, {"type": "Button"})"), "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadSceneText(TargetScene(c.target, c.cover));
        Step();
        int clicks = 0;
        ObjectAt("Canvas/Target").GetComponent<Button>()->onClick.AddListener([&clicks] { ++clicks; });

        std::optional<Vector2> p = ScreenTap::PointOn(ObjectAt("Canvas/Target"));
        ASSERT_EQ(p.has_value(), c.reachable);
        // An unreachable case ends here, as there is no point to tap.
        if (!p) continue;
        const Rect target = ScreenRectOf("Canvas/Target");
        EXPECT_TRUE(target.Contains(*p));
        // Lying inside the target is not enough, since its rectangle may run past the screen's
        // edge. Only x is checked because the targets that overhang do so sideways.
        EXPECT_GE(p->x, 0);
        EXPECT_LE(p->x, static_cast<float>(Screen::width()));
        if (!c.cover.empty()) {
            const Rect cover = ScreenRectOf("Canvas/Cover");
            // The one cover that mentions raycastTarget sets it to false, so a point underneath it
            // is allowed.
            const bool coverTakesTouches = c.cover.find("raycastTarget") == std::string::npos;
            if (coverTakesTouches) {
                EXPECT_FALSE(cover.Contains(*p)) << p->x << "," << p->y;
            }
        }

        Finger finger(0);
        finger.Tap(*p);
        // The finger ticks before each frame so that the frame sees its new touch state. Four
        // frames must be enough for press and release, with exactly one click.
        for (int i = 0; i < 4; ++i) {
            finger.Tick();
            Step();
        }
        EXPECT_FALSE(finger.IsDown());
        EXPECT_EQ(clicks, 1);
    }
}

// The target matches the "uncovered" case, so being inactive is the only reason left for refusing
// it.
TEST_F(ScreenTapTest, PointOnRefusesAnInactiveElement) {
    LoadSceneText(TargetScene(Element("Target", 0.2f, 0.2f, 0.6f, 0.4f, kButton), ""));
    Step();
    ObjectAt("Canvas/Target").SetActive(false);
    EXPECT_FALSE(ScreenTap::PointOn(ObjectAt("Canvas/Target")).has_value());
}

TEST_F(ScreenTapTest, FindButtonGoesByTheBoundMethodItsTargetAndWhereTheButtonIs) {
    // Two buttons bound to the same method on different targets, a button that is not
    // interactable and one that is, inside a window.
    LoadSceneText(R"({"objects": [
      {"name": "CtlA", "components": [{"type": "SceneController"}]},
      {"name": "CtlB", "components": [{"type": "SceneController"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "NextA", "components": [{"type": "RectTransform"}, {"type": "Image"},
           {"type": "Button", "onClick": [{"target": "CtlA", "component": "SceneController", "method": "NextClick"}]}]},
        {"name": "NextB", "components": [{"type": "RectTransform"}, {"type": "Image"},
           {"type": "Button", "onClick": [{"target": "CtlB", "component": "SceneController", "method": "NextClick"}]}]},
        {"name": "OldCity", "components": [{"type": "RectTransform"}, {"type": "Image"},
           {"type": "Button", "interactable": false, "onClick": [{"target": "CtlA", "component": "SceneController", "method": "BackToCity"}]}]},
        {"name": "Window", "components": [{"type": "RectTransform"}], "children": [
          {"name": "City", "components": [{"type": "RectTransform"}, {"type": "Image"},
             {"type": "Button", "onClick": [{"target": "CtlA", "component": "SceneController", "method": "BackToCity"}]}]}]}]}]})");
    Step();
    auto button = [](const std::string& path) { return ObjectAt(path).GetComponent<Button>(); };
    // The second argument selects by the bound target, and without it the earlier of the two
    // buttons is returned.
    EXPECT_EQ(ScreenTap::FindButton("NextClick", &ObjectAt("CtlB")), button("Canvas/NextB"));
    EXPECT_EQ(ScreenTap::FindButton("NextClick"), button("Canvas/NextA"));
    EXPECT_EQ(ScreenTap::FindButton("NextClick", &ObjectAt("Canvas")), nullptr);
    EXPECT_EQ(ScreenTap::FindButton("BackToCity"), button("Canvas/Window/City"));
    // The third argument limits the search to one object's subtree, and NextA holds no button
    // bound to this method.
    EXPECT_EQ(ScreenTap::FindButton("BackToCity", nullptr, &ObjectAt("Canvas/NextA")), nullptr);
    EXPECT_EQ(ScreenTap::FindButton("RestartClick"), nullptr);
    ObjectAt("Canvas/Window").SetActive(false);
    // Hiding the parent hides City too, and OldCity still does not count because it is not
    // interactable.
    EXPECT_EQ(ScreenTap::FindButton("BackToCity"), nullptr);
}

}  // namespace
}  // namespace pb::test
