// The body of a character made of several part renderers.
#include "RenderTest.h"

#include "platform/render/SkinnedMeshRenderer.h"

namespace pb::test {
namespace {

// Treats a body as the sum of the enabled mesh renderers on active objects below it: how many
// there are, the union of their boxes, and whether a camera sees one of them. The hierarchies come
// from scene text or are built in code. Counts and bounds are read straight after a change, while
// a part's change reaches the body's visibility through Step(), which runs the visibility pass.
// Switching the body itself off shows without a pass.
class SkinnedMeshRendererTest : public RenderTest {};

TEST_F(SkinnedMeshRendererTest, BoundsAreTheUnionOfTheDrawnParts) {
    LoadSceneText(R"({"objects": [
        {"name": "Enemy", "position": [0, 0, 0], "components": [{"type": "SkinnedMeshRenderer"}],
         "children": [
            {"name": "Body", "position": [0, 1, 0], "scale": [1, 2, 1],
             "components": [{"type": "MeshRenderer", "mesh": "cube"}],
             "children": [{"name": "Hand", "position": [1, 0.25, 0], "scale": [0.3, 0.15, 0.3],
                           "components": [{"type": "MeshRenderer", "mesh": "cube"}]}]},
            {"name": "Head", "position": [0, 2.5, 0], "components": [{"type": "MeshRenderer", "mesh": "sphere"}]},
            {"name": "Dropped", "position": [10, 0, 0],
             "components": [{"type": "MeshRenderer", "enabled": false, "mesh": "cube"}]},
            {"name": "Stowed", "active": false, "position": [-10, 0, 0],
             "components": [{"type": "MeshRenderer", "mesh": "cube"}]}
         ]}
    ]})");
    GameObject* enemy = SceneManager::GetActiveScene().FindRoot("Enemy");
    auto* body = enemy->GetComponent<SkinnedMeshRenderer>();
    ASSERT_NE(body, nullptr);
    // Body, Hand and Head count; Hand is a grandchild, so the search goes deeper than direct
    // children. Dropped is disabled and Stowed sits on an inactive object, so neither may stretch
    // the box towards x = 10 or x = -10.
    EXPECT_EQ(body->partCount(), 3);
    // Body 0..2 high, head 2..3, hand (scaled under the body) reaching to x = 1.15.
    Bounds b = body->bounds();
    ExpectNear(b.min(), {-0.5f, 0, -0.5f}, 1e-4f);
    ExpectNear(b.max(), {1.15f, 3, 0.5f}, 1e-4f);
    ExpectNear(b.center, {0.325f, 1.5f, 0}, 1e-4f);

    // Parts shown or hidden later count at once.
    enemy->transform().Find("Stowed")->gameObject().SetActive(true);
    EXPECT_EQ(body->partCount(), 4);
    // Stowed's unit cube is centred at x = -10 and reaches half a unit further. No Step() comes
    // between, so the union has to follow the current state of the parts.
    EXPECT_NEAR(body->bounds().min().x, -10.5f, 1e-4f);

    // The body moves with the character.
    enemy->transform().SetPosition({0, 0, 5});
    EXPECT_NEAR(body->bounds().max().z, 5.5f, 1e-4f);
}

TEST_F(SkinnedMeshRendererTest, VisibleWhileAnyPartIs) {
    Camera& cam = MakeCamera("Cam", {});
    cam.farClipPlane = 50;
    GameObject& enemy = GameObject::Create("Enemy");
    auto& body = enemy.AddComponent<SkinnedMeshRenderer>();
    MeshRenderer& front = MakeRenderer("Front", {0, 0, 10}, "cube", &enemy.transform());
    MakeRenderer("Back", {0, 0, -10}, "cube", &enemy.transform());
    Step();
    EXPECT_TRUE(body.isVisible()) << "the front part is seen";

    front.SetEnabled(false);
    Step();
    EXPECT_FALSE(body.isVisible()) << "only the part behind the camera is left";

    // Front swings to z = -10 and is still disabled, so Back at z = 10 is the one part that can
    // make the body visible.
    enemy.transform().SetEulerAngles({0, 180, 0});  // the back part swings round to the front
    Step();
    EXPECT_TRUE(body.isVisible());

    body.SetEnabled(false);
    EXPECT_FALSE(body.isVisible()) << "a disabled body is not drawn";
}

TEST_F(SkinnedMeshRendererTest, WithoutPartsItIsAPointAtItsObject) {
    MakeCamera("Cam", {});
    GameObject& enemy = GameObject::Create("Enemy");
    // The point lies ahead of the camera, so being invisible below comes from having no parts, not
    // from the place.
    enemy.transform().SetPosition({1, 2, 10});
    auto& body = enemy.AddComponent<SkinnedMeshRenderer>();
    Step();
    EXPECT_EQ(body.partCount(), 0);
    EXPECT_FALSE(body.isVisible());
    ExpectNear(body.bounds().center, {1, 2, 10}, 1e-6f);
    ExpectNear(body.bounds().extents, {}, 1e-6f);
}

}  // namespace
}  // namespace pb::test
