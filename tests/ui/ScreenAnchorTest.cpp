// A screen anchor headless: it keeps placing the rectangle its object has now (also one
// added after the first was destroyed) with the camera that is the main one in that frame.
#include "UiTest.h"

#include "platform/input/Screen.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenAnchor.h"

#include <cmath>
#include <string>
#include <vector>

namespace pb::test {
namespace {

class ScreenAnchorTest : public UiTest {
protected:
    ScreenAnchorTest() {
        cameraObject = &GameObject::Create("Camera");
        camera = &cameraObject->AddComponent<Camera>();
        GameObject& canvasObject = GameObject::Create("Canvas");
        canvasObject.AddComponent<Canvas>().scaleFactor = 2;
        target = &GameObject::Create("Target");
        target->transform().SetPosition({1, 0.5f, 10});
        marker = &GameObject::Create("Marker", &canvasObject.transform());
        marker->AddComponent<RectTransform>().sizeDelta = {20, 20};
        anchor = &marker->AddComponent<ScreenAnchor>();
        anchor->target = target->transform();
    }

    // Where the marker's rectangle should have its pivot: the target as `cam` sees it.
    Vector2 Wanted(const Camera& cam) const {
        const Vector3 p = cam.WorldToScreenPoint(target->transform().position());
        return {p.x, p.y};
    }
    static void ExpectAt(const RectTransform& rect, Vector2 want) {
        const Vector2 at = rect.ScreenPivot();
        EXPECT_NEAR(at.x, want.x, 0.01f);
        EXPECT_NEAR(at.y, want.y, 0.01f);
    }

    GameObject* cameraObject = nullptr;
    Camera* camera = nullptr;
    GameObject* target = nullptr;
    GameObject* marker = nullptr;
    ScreenAnchor* anchor = nullptr;
};

TEST_F(ScreenAnchorTest, PlacesTheRectangleItsObjectHasNow) {
    Step();
    ASSERT_TRUE(anchor->InView());
    ExpectAt(*marker->GetComponent<RectTransform>(), Wanted(*camera));

    // Without a rectangle there is nothing to place: the element hides.
    Object::Destroy(*marker->GetComponent<RectTransform>());
    Step();
    EXPECT_FALSE(anchor->InView());
    EXPECT_EQ(marker->transform().localScale().x, 0.0f);
    Step();
    EXPECT_FALSE(anchor->InView());

    // A new rectangle is found and placed, and follows the target from then on.
    RectTransform& fresh = marker->AddComponent<RectTransform>();
    fresh.sizeDelta = {30, 30};
    Step();
    ASSERT_TRUE(anchor->InView());
    EXPECT_EQ(marker->transform().localScale().x, 1.0f);
    ExpectAt(fresh, Wanted(*camera));
    target->transform().SetPosition({-2, 1, 12});
    Step();
    ExpectAt(fresh, Wanted(*camera));
}

TEST_F(ScreenAnchorTest, UsesTheMainCameraOfEachFrame) {
    GameObject& otherObject = GameObject::Create("Other");
    otherObject.transform().SetPosition({3, 0, 0});
    Camera& other = otherObject.AddComponent<Camera>();
    otherObject.SetActive(false);
    Step();
    const RectTransform& rect = *marker->GetComponent<RectTransform>();
    ExpectAt(rect, Wanted(*camera));

    // The first camera goes, the other one is the main camera now.
    otherObject.SetActive(true);
    cameraObject->SetActive(false);
    ASSERT_EQ(Camera::main(), &other);
    Step();
    ASSERT_TRUE(anchor->InView());
    ExpectAt(rect, Wanted(other));
    EXPECT_GT(std::abs(Wanted(other).x - Wanted(*camera).x), 10.0f) << "the cameras see the target apart";

    // No camera at all: hidden; a camera again: placed again.
    otherObject.SetActive(false);
    Step();
    EXPECT_FALSE(anchor->InView());
    cameraObject->SetActive(true);
    Step();
    EXPECT_TRUE(anchor->InView());
    ExpectAt(rect, Wanted(*camera));
}

// The layout places all anchors of a frame in one pass that reads the camera, the screen and
// each canvas's scale once. Anchors on canvases whose scaling differs in one field only,
// placed in turn in the same frame, must each land where placing it alone puts it: on the
// target as the camera sees it, moved by its screen offset in its own canvas's units.
TEST_F(ScreenAnchorTest, AnchorsOfOneFrameOnDifferentlyScaledCanvasesLandAsEachAlone) {
    Screen::SetSize(800, 600);
    struct Scaling {
        Canvas::ScaleMode mode;
        float factor;
        Vector2 reference;
        float match;
    };
    using M = Canvas::ScaleMode;
    const std::vector<Scaling> table = {
        {M::ConstantPixelSize, 1.0f, {0, 0}, 0},
        {M::ConstantPixelSize, 2.5f, {0, 0}, 0},
        {M::ScaleWithScreenSize, 1.0f, {1080, 1920}, 0},
        {M::ScaleWithScreenSize, 1.0f, {1080, 1920}, 1},
        {M::ScaleWithScreenSize, 1.0f, {1080, 960}, 1},
        {M::ScaleWithScreenSize, 1.0f, {1080, 960}, 0},
        {M::ScaleWithScreenSize, 1.0f, {540, 960}, 0},
        {M::ScaleWithScreenSize, 1.0f, {0, 0}, 0.5f},  // the project's reference screen
        {M::ConstantPixelSize, 1.0f, {0, 0}, 0},
    };
    std::vector<ScreenAnchor*> anchors;
    std::vector<Canvas*> canvases;
    for (size_t i = 0; i < table.size(); ++i) {
        GameObject& root = GameObject::Create("Display" + std::to_string(i));
        Canvas& canvas = root.AddComponent<Canvas>();
        canvas.uiScaleMode = table[i].mode;
        canvas.scaleFactor = table[i].factor;
        canvas.referenceResolution = table[i].reference;
        canvas.matchWidthOrHeight = table[i].match;
        GameObject& bar = GameObject::Create("Bar", &root.transform());
        bar.AddComponent<RectTransform>().sizeDelta = {40, 8};
        ScreenAnchor& a = bar.AddComponent<ScreenAnchor>();
        a.target = target->transform();
        a.worldOffset = {0.3f * static_cast<float>(i), 0.2f, 0};
        a.screenOffset = {6, -4};
        anchors.push_back(&a);
        canvases.push_back(&canvas);
    }
    Step();
    for (size_t i = 0; i < anchors.size(); ++i) {
        SCOPED_TRACE(i);
        RectTransform& rect = *anchors[i]->gameObject().GetComponent<RectTransform>();
        ASSERT_TRUE(anchors[i]->InView());
        const Vector3 p = camera->WorldToScreenPoint(target->transform().position() + anchors[i]->worldOffset);
        const float scale = canvases[i]->GetScaleFactor();
        ExpectAt(rect, {p.x + 6 * scale, p.y - 4 * scale});
        const Vector2 inPass = rect.anchoredPosition;
        anchors[i]->Place();
        EXPECT_EQ(rect.anchoredPosition.x, inPass.x);
        EXPECT_EQ(rect.anchoredPosition.y, inPass.y);
    }
    // Neighbours in the table really scale apart, or it could not tell a stale scale.
    for (size_t i = 0; i + 2 < canvases.size(); ++i)
        EXPECT_NE(canvases[i]->GetScaleFactor(), canvases[i + 1]->GetScaleFactor()) << i;
}

TEST_F(ScreenAnchorTest, KeptOnScreenItsRectangleStaysInsideTheMarginsWhereverThePointGoes) {
    // The canvas scales by 2: a 20 x 20 marker is 40 pixels wide, margins are doubled too.
    anchor->keepOnScreen = true;
    anchor->margin = 5;
    anchor->topMargin = 30;
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    struct Case {
        const char* where;
        Vector3 point;
        bool clampX, clampY;
    };
    const Case cases[] = {
        {"in the middle", {0, 0, 10}, false, false},
        {"far left", {-40, 0, 10}, true, false},
        {"far right", {40, 0, 10}, true, false},
        {"above the top", {0, 40, 10}, false, true},
        {"below the bottom", {0, -40, 10}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        target->transform().SetPosition(c.point);
        Step();
        ASSERT_TRUE(anchor->InView());
        const Rect r = marker->GetComponent<RectTransform>()->GetScreenRect();
        EXPECT_GE(r.x, 10 - 0.01f);
        EXPECT_LE(r.xMax(), w - 10 + 0.01f);
        EXPECT_GE(r.y, 10 - 0.01f);
        EXPECT_LE(r.yMax(), h - 60 + 0.01f);
        const Vector2 free = Wanted(*camera);
        const Vector2 at = marker->GetComponent<RectTransform>()->ScreenPivot();
        EXPECT_EQ(std::fabs(at.x - free.x) > 0.5f, c.clampX);
        EXPECT_EQ(std::fabs(at.y - free.y) > 0.5f, c.clampY);
    }
}

TEST_F(ScreenAnchorTest, FollowsThePictureAsDrawnWhenTheLensIsShifted) {
    camera->drawLensShift = {0, -0.1f};
    Step();
    const Vector2 free = Wanted(*camera);
    const Vector2 at = marker->GetComponent<RectTransform>()->ScreenPivot();
    EXPECT_NEAR(at.x, free.x, 0.01f);
    EXPECT_NEAR(at.y, free.y - 0.1f * static_cast<float>(Screen::height()), 0.01f);
}

}  // namespace
}  // namespace pb::test
