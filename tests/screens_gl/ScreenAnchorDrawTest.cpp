// An interface element pinned to a world point: where it is drawn, and when it is hidden.
#include "screens_gl/ScreensGlTest.h"

#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ScreenAnchor.h"

namespace pb::test {
namespace {

// Drives one on-screen marker through a ScreenAnchor and compares where it lands with the camera's
// own projection of the same world point. SetUp builds a camera, a canvas at two pixels per unit,
// a free target object and a 20 x 20 marker under the canvas. The tests then change the target,
// offsets, camera or scale, and call Step so that the anchor acts on the change before anything is
// measured.
class ScreenAnchorDraw : public ScreensGlTest {
protected:
    void SetUp() override {
        ScreensGlTest::SetUp();
        // GTEST_SKIP in the base SetUp leaves only that function, so without this check the scene
        // would still be built with no GL context.
        if (IsSkipped()) return;
        GameObject& cam = GameObject::Create("Camera");
        camera = &cam.AddComponent<Camera>();
        camera->backgroundColor = {0.2f, 0.2f, 0.2f, 1};
        GameObject& canvasObject = GameObject::Create("Canvas");
        canvas = &canvasObject.AddComponent<Canvas>();
        canvas->scaleFactor = 2;  // canvas units are two pixels
        targetObject = &GameObject::Create("Target");
        marker = &GameObject::Create("Marker", &canvasObject.transform());
        rect = &marker->AddComponent<RectTransform>();
        rect->sizeDelta = {20, 20};
        image = &marker->AddComponent<Image>();
        image->color = {1, 0.8f, 0.1f, 1};
        anchor = &marker->AddComponent<ScreenAnchor>();
        anchor->target = targetObject->transform();
    }

    Camera* camera = nullptr;
    Canvas* canvas = nullptr;
    GameObject* targetObject = nullptr;
    GameObject* marker = nullptr;
    RectTransform* rect = nullptr;
    Image* image = nullptr;
    ScreenAnchor* anchor = nullptr;
};

TEST_F(ScreenAnchorDraw, FollowsTheProjectionOfItsPointAndHidesBehindTheCamera) {
    struct Case {
        const char* what;
        Vector3 target;
        Vector3 worldOffset;
        Vector2 screenOffset;  // canvas units
        bool inView;
    };
    // The order matters: one anchor serves all the cases, and the last one must reappear after
    // three hidden ones.
    const Case cases[] = {
        {"straight ahead", {0, 0, 10}, {0, 0, 0}, {0, 0}, true},
        {"ahead, up and to the right", {2, 1.5f, 10}, {0, 0, 0}, {0, 0}, true},
        {"a world offset lifts the point", {0, 0, 10}, {0, 2, 0}, {0, 0}, true},
        {"a screen offset in canvas units", {-1, 0, 8}, {0, 0, 0}, {10, -15}, true},
        {"behind the camera", {0, 0, -10}, {0, 0, 0}, {0, 0}, false},
        {"closer than the near plane", {0, 0, 0.1f}, {0, 0, 0}, {0, 0}, false},
        {"a world offset takes it behind", {0, 0, 2}, {0, 0, -5}, {0, 0}, false},
        {"back in view after being hidden", {1, -1, 6}, {0, 0, 0}, {0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        targetObject->transform().SetPosition(c.target);
        anchor->worldOffset = c.worldOffset;
        anchor->screenOffset = c.screenOffset;
        Step();
        ASSERT_EQ(anchor->InView(), c.inView);
        // Toggles the Image, not the anchor, between two redraws without a step, so the anchor's
        // placement stays the same in both pictures.
        const std::vector<bool> changed = ChangedByGraphic(*image);
        const long inked = std::count(changed.begin(), changed.end(), true);
        if (!c.inView) {
            EXPECT_EQ(inked, 0) << "a hidden marker is drawn";
            continue;
        }
        const Vector3 p = camera->WorldToScreenPoint(c.target + c.worldOffset);
        // The projection is in pixels but the offset is in canvas units, hence the factor 2: {10,
        // -15} moves the marker by +20 and -30 pixels.
        const Vector2 want{p.x + c.screenOffset.x * 2, p.y + c.screenOffset.y * 2};
        const Vector2 at = rect->ScreenPivot();
        EXPECT_NEAR(at.x, want.x, 0.5f);
        EXPECT_NEAR(at.y, want.y, 0.5f);
        // Drawn there, at its own size (40 x 40 pixels), and nowhere else.
        const Rect r = rect->GetScreenRect();
        EXPECT_NEAR(r.width, 40, 0.01f);
        EXPECT_NEAR(r.height, 40, 0.01f);
        const Ink ink = InkOf(changed, Box(r));
        EXPECT_GT(ink.inside, 0.7f);
        // About 5% of the 1600 pixel square, which leaves room for edge pixels but not for a
        // second or misplaced marker.
        EXPECT_LT(ink.outside, 80);
    }
}

TEST_F(ScreenAnchorDraw, AnEmptyTargetMeansItsOwnWorldPosition) {
    anchor->target = Ref<Transform>();
    marker->transform().SetPosition({1, 0, 5});
    Step();
    // The point is written out again, not read back from the marker, so the expected value does
    // not depend on what the step did to its transform.
    const Vector3 p = camera->WorldToScreenPoint({1, 0, 5});
    EXPECT_NEAR(rect->ScreenPivot().x, p.x, 0.5f);
    EXPECT_NEAR(rect->ScreenPivot().y, p.y, 0.5f);
}

TEST_F(ScreenAnchorDraw, WithNoCameraItHidesAndTurningItOffGivesBackItsScale) {
    // A scale other than 1 tells a restored scale apart from one merely reset to 1.
    marker->transform().SetLocalScale({1.5f, 1.5f, 1});
    targetObject->transform().SetPosition({0, 0, 10});
    Step();
    EXPECT_TRUE(anchor->InView());
    camera->SetEnabled(false);
    Step();
    EXPECT_FALSE(anchor->InView());
    EXPECT_EQ(marker->transform().localScale().x, 0.0f);
    anchor->SetEnabled(false);
    // There is no Step after the switch-off, so SetEnabled itself must bring the scale back.
    EXPECT_EQ(marker->transform().localScale().x, 1.5f) << "a switched-off anchor leaves its element hidden";
    camera->SetEnabled(true);
    anchor->SetEnabled(true);
    Step();
    EXPECT_TRUE(anchor->InView());
    // Fails if the anchor took the zero it hid with for the element's own scale.
    EXPECT_EQ(marker->transform().localScale().x, 1.5f);
}

}  // namespace
}  // namespace pb::test
