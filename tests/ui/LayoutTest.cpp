// Rectangles of user-interface elements: canvas scaling with the screen, nested layout
// against the parent's rectangle, scale, and conversions between screen and local points.
#include "UiTest.h"

#include "platform/input/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTransformUtility.h"

#include <cmath>

namespace pb::test {
namespace {

// Checks where elements land on the screen, given their anchors, pivot, size, scale and canvas.
// Most tests load a small scene from text, then change the screen or a field and read the
// rectangle straight away without running a frame, so results must follow the current fields and
// not a cached layout. Expected values are worked out by hand in pixels, with y growing upwards
// and a rectangle given by its lower-left corner and size. The later tests go the other way, from
// a screen point to a local point or to the anchored position that reaches it.
void ExpectRect(const Rect& r, Rect want) {
    EXPECT_NEAR(r.x, want.x, 1e-3f);
    EXPECT_NEAR(r.y, want.y, 1e-3f);
    EXPECT_NEAR(r.width, want.width, 1e-3f);
    EXPECT_NEAR(r.height, want.height, 1e-3f);
}

// The tolerance is absolute and applies to each component on its own, not to the distance between
// the points.
void ExpectNear(Vector2 a, Vector2 b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
}

class LayoutTest : public UiTest {};

// A canvas made for 1080 x 1920 with an element pinned to the bottom-right corner and
// one that fills the canvas but for a margin.
const char* kScalingScene = R"({"objects": [
  {"name": "Canvas", "components": [
     {"type": "Canvas", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1080, 1920]},
     {"type": "RectTransform", "anchoredPosition": [500, 500], "sizeDelta": [1, 1]}],
   "children": [
     {"name": "Corner", "components": [{"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0],
                                         "pivot": [1, 0], "sizeDelta": [200, 100], "anchoredPosition": [-50, 40]}]},
     {"name": "Fill", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                       "sizeDelta": [-40, -20]}]}]}]})";

}  // namespace

TEST_F(LayoutTest, CanvasScalesRectanglesWithTheScreen) {
    struct Case {
        int w, h;
        // 0 scales by the width ratio and 1 by the height ratio.
        float match;
        Rect corner, fill;
    };
    // Corner's pivot sits 50 units left of the right edge and 40 above the bottom. On the
    // reference screen its left side is 1080 - 50 - 200 = 830. At 2160 wide following the width,
    // one unit is 2 pixels: 2160 - 100 - 400 = 1660. Following the height, one unit stays 1 pixel
    // and the canvas is 2160 units wide: 2160 - 50 - 200 = 1910.
    const Case cases[] = {
        {1080, 1920, 0, {830, 40, 200, 100}, {20, 10, 1040, 1900}},    // the reference screen: 1 pixel per unit
        {540, 960, 0, {415, 20, 100, 50}, {10, 5, 520, 950}},          // half size: everything halves
        {2160, 1920, 0, {1660, 80, 400, 200}, {40, 20, 2080, 1880}},   // twice as wide, follow the width
        {2160, 1920, 1, {1910, 40, 200, 100}, {20, 10, 2120, 1900}},   // follow the height: wider canvas
    };
    // Loaded once for all the cases. Changing the screen size and the match afterwards must be
    // enough to move every rectangle, with no reload and no frame in between.
    LoadSceneText(kScalingScene);
    auto& canvas = ComponentAt<Canvas>("Canvas");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " match " + std::to_string(c.match));
        Screen::SetSize(c.w, c.h);
        canvas.matchWidthOrHeight = c.match;
        ExpectRect(ComponentAt<RectTransform>("Canvas/Corner").GetScreenRect(), c.corner);
        ExpectRect(ComponentAt<RectTransform>("Canvas/Fill").GetScreenRect(), c.fill);
        // The root canvas covers the screen whatever its own fields say.
        ExpectRect(ComponentAt<RectTransform>("Canvas").GetScreenRect(), {0, 0, float(c.w), float(c.h)});
    }
}

TEST_F(LayoutTest, ScaleFactorFollowsTheModeAndTheMatch) {
    struct Case {
        Canvas::ScaleMode mode;
        float constant;
        Vector2 reference;
        float match;
        int w, h;
        float expected;
    };
    // With reference (800, 600) on a 1600 x 600 screen the ratios are 2 for the width and 1 for
    // the height. Match 0 takes 2, match 1 takes 1, and 0.5 gives sqrt(2 * 1). A reference of (0,
    // 0) falls back to a width of 1080, since 540 / 1080 is the expected 0.5.
    const Case cases[] = {
        {Canvas::ScaleMode::ConstantPixelSize, 2, {0, 0}, 0, 640, 480, 2},
        {Canvas::ScaleMode::ConstantPixelSize, 0, {0, 0}, 0, 640, 480, 1},  // no scale: one to one
        {Canvas::ScaleMode::ScaleWithScreenSize, 1, {0, 0}, 0, 540, 960, 0.5f},  // project's reference screen
        {Canvas::ScaleMode::ScaleWithScreenSize, 1, {800, 600}, 0, 1600, 600, 2},
        {Canvas::ScaleMode::ScaleWithScreenSize, 1, {800, 600}, 1, 1600, 600, 1},
        // Blended in log space: the geometric mean of the two ratios.
        {Canvas::ScaleMode::ScaleWithScreenSize, 1, {800, 600}, 0.5f, 1600, 600, std::sqrt(2.0f)},
        {Canvas::ScaleMode::ScaleWithScreenSize, 1, {1080, 1920}, 0.5f, 720, 1920, std::sqrt(2.0f / 3.0f)},
    };
    auto& canvas = GameObject::Create("Canvas").AddComponent<Canvas>();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " match " << c.match);
        canvas.uiScaleMode = c.mode;
        canvas.scaleFactor = c.constant;
        canvas.referenceResolution = c.reference;
        canvas.matchWidthOrHeight = c.match;
        Screen::SetSize(c.w, c.h);
        EXPECT_NEAR(canvas.GetScaleFactor(), c.expected, 1e-5f);
        // The canvas size is the screen in canvas units, so size times scale gives the screen
        // back: 1600 x 600 at a scale of 2 is 800 x 300 units.
        ExpectNear(canvas.CanvasSize(), Vector2(float(c.w), float(c.h)) / c.expected);
    }
}

TEST_F(LayoutTest, NestedRectanglesResolveAgainstTheirParent) {
    // Holder has no rectangle of its own: Badge lays out against Panel.
    LoadSceneText(R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
        {"name": "Panel", "components": [{"type": "RectTransform", "sizeDelta": [400, 300], "anchoredPosition": [100, 0]}],
         "children": [
           {"name": "Holder", "children": [
             {"name": "Badge", "components": [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1],
                                               "pivot": [0, 1], "sizeDelta": [50, 50], "anchoredPosition": [10, -10]}]}]},
           {"name": "Bar", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0],
                                           "pivot": [0.5, 0], "sizeDelta": [-20, 30], "anchoredPosition": [0, 5]}]}]}]}]})");
    auto& panel = ComponentAt<RectTransform>("Canvas/Panel");
    auto& badge = ComponentAt<RectTransform>("Canvas/Panel/Holder/Badge");
    auto& bar = ComponentAt<RectTransform>("Canvas/Panel/Bar");
    // Panel's centre is at (540 + 100, 960), so its lower-left corner is (640 - 200, 960 - 150) =
    // (440, 810). Its top-left corner is (440, 1110); Badge hangs from there by its own top-left
    // corner at (450, 1100), which leaves its bottom at 1050. Bar stretches over Panel's width
    // less 20, and starts 5 above its bottom.
    ExpectRect(panel.GetScreenRect(), {440, 810, 400, 300});
    ExpectRect(badge.GetScreenRect(), {450, 1050, 50, 50});
    ExpectRect(bar.GetScreenRect(), {450, 815, 380, 30});
    // The local rectangle is measured from the element's own pivot. Bar's pivot is the middle of
    // its bottom edge, so x runs from -190 to 190 and y starts at 0.
    ExpectRect(bar.rect(), {-190, 0, 380, 30});

    // The corners run clockwise from the lower left: lower left, upper left, upper right, lower
    // right. Code that indexes them depends on this order.
    auto corners = badge.GetWorldCorners();
    EXPECT_EQ(corners[0], Vector3(450, 1050, 0));
    EXPECT_EQ(corners[1], Vector3(450, 1100, 0));
    EXPECT_EQ(corners[2], Vector3(500, 1100, 0));
    EXPECT_EQ(corners[3], Vector3(500, 1050, 0));

    // Scaling the panel about its pivot carries its children along.
    panel.transform().SetLocalScale({2, 2, 1});
    ExpectRect(panel.GetScreenRect(), {240, 660, 800, 600});
    ExpectRect(badge.GetScreenRect(), {260, 1140, 100, 100});
    ExpectRect(badge.rect(), {0, -50, 50, 50});  // own units do not change

    // Moving the parent moves the child with it.
    panel.anchoredPosition = {-100, 0};
    ExpectRect(badge.GetScreenRect(), {60, 1140, 100, 100});
}

TEST_F(LayoutTest, ElementWithoutCanvasLaysOutAgainstTheScreen) {
    // An element that sets no fields is 100 x 100 with its anchors and pivot in the middle, hence
    // 540 - 50 = 490 and 960 - 50 = 910.
    auto& rt = GameObject::Create("Loose").AddComponent<RectTransform>();
    ExpectRect(rt.GetScreenRect(), {490, 910, 100, 100});
    Screen::SetSize(200, 100);
    ExpectRect(rt.GetScreenRect(), {50, 0, 100, 100});
}

TEST_F(LayoutTest, ScreenPointToLocalPointInRectangle) {
    // Two pixels per canvas unit; Box's pivot (its local origin) is its lower-left corner
    // at the screen's centre.
    LoadSceneText(R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas", "scaleFactor": 2}], "children": [
        {"name": "Box", "components": [{"type": "RectTransform", "pivot": [0, 0], "sizeDelta": [100, 50]}]}]}]})");
    auto& box = ComponentAt<RectTransform>("Canvas/Box");
    ExpectRect(box.GetScreenRect(), {540, 960, 200, 100});
    ExpectRect(box.rect(), {0, 0, 100, 50});

    struct Case {
        Vector2 screen, local;
        bool inside;
    };
    // The local point is the distance from (540, 960) divided by 2. (741, 960) gives 100.5, just
    // past the width of 100, and so falls outside.
    const Case cases[] = {
        {{540, 960}, {0, 0}, true},
        {{640, 1010}, {50, 25}, true},
        {{740, 1060}, {100, 50}, true},    // far corner, edge included
        {{500, 900}, {-20, -30}, false},   // outside still converts
        {{741, 960}, {100.5f, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "," << c.screen.y);
        // Starts from a value that no case expects, so a call that returned true without writing
        // the result would fail the comparison.
        Vector2 local{-999, -999};
        // True means that the point could be converted, not that it lies inside; the cases outside
        // the box succeed here too.
        ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(box, c.screen, local));
        ExpectNear(local, c.local);
        EXPECT_EQ(RectTransformUtility::RectangleContainsScreenPoint(box, c.screen), c.inside);
        ExpectNear(box.LocalToScreen(local), c.screen);
    }

    // With a scale of 0 in x, every local x lands on the same screen x, so there is no way back
    // and the conversion has to report failure.
    box.transform().SetLocalScale({0, 1, 1});
    Vector2 local;
    EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(box, {600, 1000}, local));
}

TEST_F(LayoutTest, AnchoredPositionForPutsThePivotOnTheScreenPoint) {
    LoadSceneText(R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas", "uiScaleMode": "ScaleWithScreenSize"}, {"type": "RectTransform"}],
       "children": [
        {"name": "Panel", "scale": [1.5, 1.5, 1],
         "components": [{"type": "RectTransform", "sizeDelta": [400, 300], "anchoredPosition": [30, -60]}],
         "children": [{"name": "Knob", "components": [{"type": "RectTransform"}]}]}]}]})");
    // The knob's position has to account for both the canvas scale of this screen and Panel's own
    // scale of 1.5.
    Screen::SetSize(720, 1280);
    auto& knob = ComponentAt<RectTransform>("Canvas/Panel/Knob");
    struct Case {
        Vector2 anchorMin, anchorMax, pivot;
    };
    const Case cases[] = {
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}},
        {{0, 0}, {1, 1}, {0.2f, 0.7f}},
        {{1, 0}, {1, 0}, {1, 0}},
    };
    const Vector2 points[] = {{360, 640}, {10, 1200}, {700, 33}};
    for (const Case& c : cases)
        for (Vector2 p : points) {
            SCOPED_TRACE(testing::Message() << "pivot " << c.pivot.x << "," << c.pivot.y << " point " << p.x << "," << p.y);
            // Anchors and pivot go in before the call because the answer depends on them. The knob
            // still carries the anchoredPosition of the previous round, which must not influence
            // the result.
            knob.anchorMin = c.anchorMin;
            knob.anchorMax = c.anchorMax;
            knob.pivot = c.pivot;
            Vector2 anchored;
            ASSERT_TRUE(knob.AnchoredPositionFor(p, anchored));
            knob.anchoredPosition = anchored;
            // Checks the round trip: after the answer is stored, the pivot must be on the
            // requested pixel. The tolerance is ten times wider than the default.
            ExpectNear(knob.ScreenPivot(), p, 1e-2f);
        }
    Vector2 unused;
    EXPECT_FALSE(ComponentAt<RectTransform>("Canvas").AnchoredPositionFor({1, 1}, unused));  // a root canvas does not move
}

}  // namespace pb::test
