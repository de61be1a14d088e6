// The win view's hide volume: hung on the win camera by the progress store, it hides the
// scenery between the camera and the dancing player and shows it again once the volume
// has left it; fighters, "Player"-layer and "City"-layer objects always stay.
#include "CameraTest.h"

#include "camera/VisibleObjectsControl.h"
#include "platform/assets/Assets.h"
#include "platform/assets/Registry.h"
#include "platform/io/DataFolder.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "progress/SystemData.h"

namespace pb::test {

// Counts its object's activations and deactivations.
class ActivityProbe : public Behaviour {
public:
    int enables = 0;
    int disables = 0;

protected:
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
};
REGISTER_COMPONENT(ActivityProbe);

namespace {

class VisibleObjectsControlTest : public CameraTest {
protected:
    void SetUp() override {
        DataFolder::SetPath(dir.path());
        SystemData::Instance = nullptr;
    }
    void TearDown() override { DataFolder::SetPath({}); }

    TempDir dir;
};

TEST_F(VisibleObjectsControlTest, CanHideSparesFightersThePlayerLayerAndTheCity) {
    struct HideCase {
        const char* tag;
        const char* layer;
        bool hide;
    };
    const HideCase table[] = {
        {"Untagged", "Default", true},      {"Item", "DestroyedItem", true}, {"PillowPl", "Effects", true},
        {"Player", "Default", false},       {"Enemy", "Default", false},     {"Untagged", "Player", false},
        {"Untagged", "City", false},        {"Enemy", "City", false},        {"Item", "Player", false},
        {"Untagged", "PlayerCollider", true},
    };
    GameObject& volume = GameObject::Create("Volume");
    auto& control = volume.AddComponent<VisibleObjectsControl>();
    for (const HideCase& c : table) {
        GameObject& go = GameObject::Create("Prop");
        go.tag = c.tag;
        go.layer = Assets::LayerIndex(c.layer);
        ASSERT_GE(go.layer, 0) << c.layer;
        auto& box = go.AddComponent<BoxCollider>();
        EXPECT_EQ(control.CanHide(box), c.hide) << c.tag << " on " << c.layer;
    }
}

TEST_F(VisibleObjectsControlTest, SetWinVisibleHangsTheVolumeOnTheCameraAtTheTemplatesPlacement) {
    LoadSceneText(R"({"objects": [
        {"name": "Store", "components": [{"type": "SystemData", "winVisiblePrefab": "View/WinVisibleTurned"}]},
        {"name": "WinCamera", "position": [4, 2, -3], "rotation": [10, 90, 0], "components": [{"type": "Camera"}]}
    ]})");
    Camera& cam = ComponentAt<Camera>("WinCamera");
    VisibleObjectsControl& volume = SystemData::Instance->SetWinVisible(cam);

    Transform& t = volume.transform();
    EXPECT_EQ(t.parent(), &cam.transform());
    ExpectNear(t.localPosition(), {1, -0.5f, 4}, 1e-5f, "the template's world position as an offset");
    EXPECT_LT(DegreesApart(t.localRotation(), Quaternion::Euler(0, 30, 0)), 1e-3f);
    ExpectNear(t.position(), cam.transform().TransformPoint({1, -0.5f, 4}), 1e-4f, "placed from the camera");
    EXPECT_TRUE(volume.gameObject().activeInHierarchy());
    EXPECT_NE(volume.GetComponent<BoxCollider>(), nullptr) << "the whole template is cloned";
}

TEST_F(VisibleObjectsControlTest, HidesTheSceneryBetweenTheWinCameraAndTheWinnerAndShowsItAgain) {
    // The win camera at z = -10 looks along +z at the winner at the origin; the volume
    // (template at (0, -0.5, 4.5), 2 x 2 x 7) spans z -9 .. -2 in front of it.
    LoadSceneText(R"({"objects": [
        {"name": "Store", "components": [{"type": "SystemData", "winVisiblePrefab": "View/WinVisible"}]},
        {"name": "WinCamera", "position": [0, 2, -10], "components": [{"type": "Camera", "farClipPlane": 100}]},
        {"name": "Winner", "tag": "Player", "layer": "Player", "position": [0, 1, 0],
         "components": [{"type": "BoxCollider"}, {"type": "MeshRenderer", "mesh": "cube"}]},
        {"name": "Crate", "position": [0, 1.5, -4],
         "components": [{"type": "BoxCollider"}, {"type": "MeshRenderer", "mesh": "cube"}, {"type": "ActivityProbe"}]},
        {"name": "Barrel", "tag": "Item", "layer": "DestroyedItem", "position": [0.5, 1, -7],
         "components": [{"type": "SphereCollider", "radius": 0.4}, {"type": "MeshRenderer", "mesh": "sphere"}]},
        {"name": "Wall", "layer": "City", "position": [0, 1.5, -6],
         "components": [{"type": "BoxCollider", "size": [6, 3, 0.2]}, {"type": "MeshRenderer", "mesh": "cube"}]},
        {"name": "Bot", "tag": "Enemy", "position": [-0.5, 1.5, -3],
         "components": [{"type": "CapsuleCollider"}, {"type": "MeshRenderer", "mesh": "capsule"}]},
        {"name": "Pet", "layer": "Player", "position": [0.5, 1.5, -8],
         "components": [{"type": "SphereCollider"}, {"type": "MeshRenderer", "mesh": "sphere"}]},
        {"name": "Lamp", "position": [5, 1.5, -5],
         "components": [{"type": "BoxCollider"}, {"type": "MeshRenderer", "mesh": "cube"}]}
    ]})");
    Step(2);
    MeshRenderer& crate = ComponentAt<MeshRenderer>("Crate");
    ASSERT_TRUE(crate.isVisible()) << "the crate is in the win camera's view";
    auto& probe = ComponentAt<ActivityProbe>("Crate");
    const int enablesBefore = probe.enables;

    Camera& cam = ComponentAt<Camera>("WinCamera");
    SystemData::Instance->SetWinVisible(cam);
    Step(10);

    EXPECT_FALSE(FindObject("Crate")->activeSelf()) << "a prop in the volume is hidden";
    EXPECT_FALSE(FindObject("Barrel")->activeSelf()) << "a broken item in the volume is hidden";
    EXPECT_FALSE(crate.isVisible());
    for (const char* stays : {"Winner", "Wall", "Bot", "Pet", "Lamp"}) EXPECT_TRUE(FindObject(stays)->activeSelf()) << stays;
    EXPECT_TRUE(ComponentAt<MeshRenderer>("Winner").isVisible()) << "the winner is in view";

    // It stays hidden while the volume is on it: no flicker through the exit that its own
    // hiding makes.
    Step(60);
    EXPECT_FALSE(FindObject("Crate")->activeSelf());
    EXPECT_EQ(probe.disables, 1);
    EXPECT_EQ(probe.enables, enablesBefore);

    // The camera backs off: the volume leaves the props, and they come back into view.
    cam.transform().SetPosition({0, 2, -30});
    Step(10);
    EXPECT_TRUE(FindObject("Crate")->activeSelf());
    EXPECT_TRUE(FindObject("Barrel")->activeSelf());
    EXPECT_TRUE(crate.isVisible()) << "shown again and seen by the camera";
    EXPECT_EQ(probe.enables, enablesBefore + 1);

    // And hidden again when the volume comes back.
    cam.transform().SetPosition({0, 2, -10});
    Step(10);
    EXPECT_FALSE(FindObject("Crate")->activeSelf());
    EXPECT_EQ(probe.disables, 2);
}

TEST_F(VisibleObjectsControlTest, AnObjectShownByOtherCodeInsideTheVolumeIsHiddenAgainOnce) {
    // A prop that someone else shows while the volume is on it comes back into physics:
    // the volume then hears it enter again and hides it again, once.
    LoadSceneText(R"({"objects": [
        {"name": "Store", "components": [{"type": "SystemData", "winVisiblePrefab": "View/WinVisible"}]},
        {"name": "WinCamera", "position": [0, 2, -10], "components": [{"type": "Camera"}]},
        {"name": "Crate", "position": [0, 1.5, -4], "components": [{"type": "BoxCollider"}, {"type": "ActivityProbe"}]}
    ]})");
    SystemData::Instance->SetWinVisible(ComponentAt<Camera>("WinCamera"));
    Step(5);
    ASSERT_FALSE(FindObject("Crate")->activeSelf());
    auto& probe = ComponentAt<ActivityProbe>("Crate");
    FindObject("Crate")->SetActive(true);
    Step(5);
    EXPECT_FALSE(FindObject("Crate")->activeSelf());
    EXPECT_EQ(probe.disables, 2);
    Step(30);
    EXPECT_EQ(probe.disables, 2);
}

}  // namespace
}  // namespace pb::test
