// A screen anchor headless: it keeps placing the rectangle its object has now (also one
// added after the first was destroyed) with the camera that is the main one in that frame.
#include "UiTest.h"

#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenAnchor.h"

#include <cmath>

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

}  // namespace
}  // namespace pb::test
