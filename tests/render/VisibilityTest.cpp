// The visibility pass: which renderers an active, enabled camera sees.
#include "RenderTest.h"

#include "platform/core/Time.h"

namespace pb::test {
namespace {

class VisibilityTest : public RenderTest {
protected:
    // A camera at the origin looking along +z, 60 degrees high, portrait (about 36 degrees
    // wide), clipping at 0.3 and 50.
    Camera& MakeViewer() {
        Camera& cam = MakeCamera("Viewer", {});
        cam.farClipPlane = 50;
        return cam;
    }
};

TEST_F(VisibilityTest, InAndOutOfTheFrustum) {
    struct Case {
        const char* what;
        Vector3 position;
        Vector3 scale;
        bool visible;
    };
    const Case cases[] = {
        {"in front", {0, 0, 10}, {1, 1, 1}, true},
        {"behind", {0, 0, -10}, {1, 1, 1}, false},
        {"beside, to the right", {20, 0, 10}, {1, 1, 1}, false},
        {"beside, to the left", {-20, 0, 10}, {1, 1, 1}, false},
        {"above", {0, 20, 10}, {1, 1, 1}, false},
        {"below", {0, -20, 10}, {1, 1, 1}, false},
        {"beyond the far plane", {0, 0, 60}, {1, 1, 1}, false},
        {"reaching over the far plane", {0, 0, 50.3f}, {1, 1, 1}, true},
        {"closer than the near plane, fully", {0, 0, 0.1f}, {0.1f, 0.1f, 0.1f}, false},
        {"around the camera", {0, 0, 0}, {1, 1, 1}, true},
        // Portrait: the view is narrower than it is high (half width 3.25 at depth 10,
        // half height 5.77).
        {"4.5 to the side at depth 10", {4.5f, 0, 10}, {1, 1, 1}, false},
        {"4.5 up at depth 10", {0, 4.5f, 10}, {1, 1, 1}, true},
        {"centre outside, edge inside", {3.6f, 0, 10}, {1, 1, 1}, true},
        {"centre outside, scaled edge inside", {8, 0, 10}, {10, 1, 1}, true},
    };
    for (const Case& c : cases) {
        engine.reset();
        engine = std::make_unique<Engine>();
        MakeViewer();
        MeshRenderer& r = MakeRenderer("Box", c.position);
        r.transform().SetLocalScale(c.scale);
        EXPECT_FALSE(r.isVisible()) << c.what << ": not before the first pass";
        Step();
        EXPECT_EQ(r.isVisible(), c.visible) << c.what;
    }
}

TEST_F(VisibilityTest, OnlyEnabledRenderersAndActiveEnabledCamerasCount) {
    Camera& cam = MakeViewer();
    MeshRenderer& r = MakeRenderer("Box", {0, 0, 10});
    Step();
    ASSERT_TRUE(r.isVisible());

    r.SetEnabled(false);
    EXPECT_FALSE(r.isVisible()) << "a disabled renderer is not drawn";
    Step();
    EXPECT_FALSE(r.isVisible());
    r.SetEnabled(true);
    Step();
    EXPECT_TRUE(r.isVisible());

    cam.SetEnabled(false);
    Step();
    EXPECT_FALSE(r.isVisible()) << "no enabled camera";
    cam.SetEnabled(true);
    cam.gameObject().SetActive(false);
    Step();
    EXPECT_FALSE(r.isVisible()) << "the camera's object is inactive";

    // Another camera, looking at the box from its side.
    MakeCamera("Side", {10, 0, 10}, {0, -90, 0});
    Step();
    EXPECT_TRUE(r.isVisible()) << "any camera will do";

    r.gameObject().SetActive(false);
    EXPECT_FALSE(r.isVisible());
    EXPECT_TRUE(RenderSystem::Get().renderers().empty()) << "an inactive object leaves the render system";
}

TEST_F(VisibilityTest, FollowsMovesAlsoThroughAParent) {
    MakeViewer();
    GameObject& rig = GameObject::Create("Rig");
    rig.transform().SetPosition({0, 0, -30});
    MeshRenderer& r = MakeRenderer("Box", {0, 0, -20}, "cube", &rig.transform());  // 10 ahead of the rig
    Step();
    ASSERT_FALSE(r.isVisible());

    rig.transform().SetPosition({0, 0, 0});  // the child comes along, 10 in front of the camera
    Step();
    EXPECT_TRUE(r.isVisible());
    ExpectNear(r.bounds().center, {0, 0, 10}, 1e-5f);

    rig.transform().SetEulerAngles({0, 180, 0});  // the child swings round behind the camera
    Step();
    EXPECT_FALSE(r.isVisible());
    EXPECT_LT(r.bounds().center.z, 0.0f);

    // The pass runs while the game is frozen too (the intro holds the time scale at 0).
    Time::SetTimeScale(0);
    rig.transform().SetEulerAngles({0, 0, 0});
    Step();
    EXPECT_TRUE(r.isVisible());
}

TEST_F(VisibilityTest, BoundsFollowRotationAndScale) {
    MeshRenderer& r = MakeRenderer("Slab", {1, 2, 3});
    r.transform().SetLocalScale({4, 1, 2});
    ExpectNear(r.bounds().extents, {2, 0.5f, 1}, 1e-5f);
    r.transform().SetEulerAngles({0, 90, 0});  // x and z swap
    ExpectNear(r.bounds().extents, {1, 0.5f, 2}, 1e-4f);
    ExpectNear(r.bounds().center, {1, 2, 3}, 1e-5f);
    r.transform().SetEulerAngles({0, 45, 0});
    float diag = (2 + 1) * std::sqrt(0.5f);
    ExpectNear(r.bounds().extents, {diag, 0.5f, diag}, 1e-4f);

    r.mesh = Mesh::Load("plane");  // a new mesh shows at once
    const float planeDiag = (5 * 4 + 5 * 2) * std::sqrt(0.5f);  // the plane is 10 x 10
    ExpectNear(r.bounds().extents, {planeDiag, 0, planeDiag}, 1e-3f);
}

TEST_F(VisibilityTest, RendererWithoutAMeshIsNeverVisible) {
    MakeViewer();
    MeshRenderer& r = MakeRenderer("Empty", {0, 0, 10});
    r.mesh = nullptr;
    Step();
    EXPECT_FALSE(r.isVisible());
    ExpectNear(r.bounds().center, {0, 0, 10}, 1e-6f);
    ExpectNear(r.bounds().extents, {0, 0, 0}, 1e-6f);
}

TEST_F(VisibilityTest, DestroyingCamerasAndRenderersLeavesNothingBehind) {
    Camera& cam = MakeViewer();
    MeshRenderer& r = MakeRenderer("Box", {0, 0, 10});
    MeshRenderer& other = MakeRenderer("Other", {0, 1, 10});
    Step();
    ASSERT_TRUE(other.isVisible());
    Object::Destroy(r.gameObject());
    Step();
    EXPECT_EQ(RenderSystem::Get().renderers().size(), 1u);
    EXPECT_TRUE(other.isVisible());
    Object::Destroy(cam.gameObject());
    Step();
    EXPECT_TRUE(RenderSystem::Get().cameras().empty());
    EXPECT_FALSE(other.isVisible());
}

TEST_F(VisibilityTest, SceneDataWithBuiltInAndAssetMeshes) {
    LoadSceneText(R"({"objects": [
        {"name": "Cam", "tag": "MainCamera", "position": [0, 2, -10],
         "components": [{"type": "Camera", "farClipPlane": 30}]},
        {"name": "Seen", "position": [0, 2, 0], "components": [{"type": "MeshRenderer", "mesh": "sphere"}]},
        {"name": "Wedge", "position": [1, 0, 5], "components": [{"type": "MeshRenderer", "mesh": "Wedge"}]},
        {"name": "TooFar", "position": [0, 2, 25], "components": [{"type": "MeshRenderer", "mesh": "cube"}]},
        {"name": "Off", "position": [0, 2, 0], "components": [{"type": "MeshRenderer", "enabled": false, "mesh": "cube"}]},
        {"name": "Hidden", "active": false, "position": [0, 2, 0],
         "components": [{"type": "MeshRenderer", "mesh": "cube"}]}
    ]})");
    Step();
    auto visible = [](const char* name) {
        GameObject* go = SceneManager::GetActiveScene().FindRoot(name);
        return go && go->GetComponent<MeshRenderer>()->isVisible();
    };
    EXPECT_TRUE(visible("Seen"));
    EXPECT_TRUE(visible("Wedge"));
    EXPECT_FALSE(visible("TooFar"));
    EXPECT_FALSE(visible("Off"));
    EXPECT_FALSE(visible("Hidden"));
    // The wedge's bounds come from its file: 2 x 3 x 4 from its corner at the object.
    Bounds b = SceneManager::GetActiveScene().FindRoot("Wedge")->GetComponent<MeshRenderer>()->bounds();
    ExpectNear(b.min(), {1, 0, 5}, 1e-5f);
    ExpectNear(b.max(), {3, 3, 9}, 1e-5f);
}

}  // namespace
}  // namespace pb::test
