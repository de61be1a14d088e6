// The city hint: the target's marker stays (the others hide), the pictures of the locations
// before the target show completed, the one just completed animates once instead, the
// target's slot plays its highlight, and the arrow points at the target until it is within
// `border`.
#include "CityTest.h"

#include "platform/animation/Animation.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "ui/Hint.h"

#include <cmath>

namespace pb::test {
namespace {

class HintTest : public CityTest {
protected:
    // Nine markers named like the city locations, 20 apart along +x at z 20, each with a
    // mesh; nine picture slots (clip "Pulse") holding a hidden picture (clip "Done") with a
    // hidden tick picture as its child; the arrow at `arrow`.
    void LoadHint(const std::string& target, Vector3 arrow = {0, 0, 0}) {
        SystemData::saveDataToFile.sceneName = target;
        std::string markers, slots, zoneRefs, smileRefs;
        for (size_t i = 0; i < SystemData::names.size(); ++i) {
            const std::string n(SystemData::names[i]);
            const std::string sep = i ? ", " : "";
            markers += sep + R"({"name": ")" + n + R"(", "position": [)" + Vec({20.0f * float(i), 0, 20}) +
                       R"(], "children": [{"name": "Ring", "components": [{"type": "MeshRenderer", "mesh": "disc"}]}]})";
            slots += sep + R"({"name": "Slot)" + std::to_string(i) + R"(", "components": [{"type": "RectTransform"},
                {"type": "Animation", "clip": "Pulse", "playAutomatically": false}], "children": [
                {"name": "Picture", "components": [{"type": "RectTransform"}, {"type": "Image", "enabled": false},
                    {"type": "Animation", "clip": "Done", "playAutomatically": false}], "children": [
                    {"name": "Tick", "components": [{"type": "RectTransform"}, {"type": "Image", "enabled": false}]}]}]})";
            zoneRefs += sep + "\"Zones/" + n + "\"";
            smileRefs += sep + "\"Screen/Slot" + std::to_string(i) + "/Picture\"";
        }
        LoadSceneText(R"({"objects": [
            {"name": "Zones", "children": [)" + markers + R"(]},
            {"name": "Screen", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [)" + slots + R"(]},
            {"name": "Arrow", "position": [)" + Vec(arrow) + R"(], "components": [
                {"type": "MeshRenderer", "mesh": "cube"},
                {"type": "Hint", "zones": [)" + zoneRefs + R"(], "smiles": [)" + smileRefs + R"(], "renderer": "Arrow"}]}]})",
                      "City");
        Step();
    }

    Hint& TheHint() { return ComponentAt<Hint>("Arrow"); }
    bool MarkerShown(size_t i) { return ObjectAt("Zones/" + std::string(SystemData::names[i])).activeSelf(); }
    std::string Slot(size_t i) { return "Screen/Slot" + std::to_string(i); }
    bool Completed(size_t i) {
        const bool picture = ComponentAt<Image>(Slot(i) + "/Picture").enabled();
        EXPECT_EQ(ComponentAt<Image>(Slot(i) + "/Picture/Tick").enabled(), picture) << "slot " << i;
        return picture;
    }
    bool Animating(size_t i) { return ComponentAt<Animation>(Slot(i) + "/Picture").isPlaying(); }
    bool Highlighted(size_t i) { return ComponentAt<Animation>(Slot(i)).isPlaying(); }
};

TEST_F(HintTest, TheTargetsMarkerStaysAndTheLocationsBeforeItShowCompleted) {
    struct Case {
        const char* target;
        bool canAnimate;
        int number;
        int animates;         // picture playing its completion instead of showing, or -1
        bool canAnimateAfter;
        int highlighted;      // slot playing its highlight
    };
    const Case cases[] = {
        {"Ring", false, 2, -1, false, 2},
        {"Ring", true, 2, 1, false, 2},
        {"Parking", true, 0, -1, true, 0},
        {"Basketball2", false, 8, -1, false, 8},
        {"Nowhere", true, 0, -1, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.target << ", canAnimate " << c.canAnimate);
        SystemData::canAnimate = c.canAnimate;
        LoadHint(c.target);
        EXPECT_EQ(TheHint().number, c.number);
        EXPECT_EQ(SystemData::canAnimate, c.canAnimateAfter);
        const bool known = std::string(c.target) != "Nowhere";
        for (size_t i = 0; i < SystemData::names.size(); ++i) {
            SCOPED_TRACE(SystemData::names[i]);
            EXPECT_EQ(MarkerShown(i), known && static_cast<int>(i) == c.number);
            const bool before = static_cast<int>(i) < c.number;
            EXPECT_EQ(Animating(i), static_cast<int>(i) == c.animates);
            EXPECT_EQ(Completed(i), before && static_cast<int>(i) != c.animates);
            EXPECT_EQ(Highlighted(i), static_cast<int>(i) == c.highlighted);
        }
    }
}

TEST_F(HintTest, TheArrowPointsAtTheTargetUntilItIsWithinTheBorder) {
    // Target "Ring": its marker stands at (40, 0, 20). A target matching no marker points
    // the arrow at marker 0, at (0, 0, 20).
    struct Case {
        const char* target;
        Vector3 arrow;
        bool shown;
        float yaw;
    };
    const Case cases[] = {
        {"Ring", {40, 0.1f, 10}, true, 0},        // 10 away, straight ahead
        {"Ring", {30, 0.1f, 20}, true, 90},       // 10 away, to the right
        {"Ring", {40, 0.1f, 14.9f}, true, 0},     // just outside 5
        {"Ring", {41, 0.1f, 17}, false, 0},       // within 5
        {"Nowhere", {0, 0.5f, 30}, true, 180},
        {"Nowhere", {0, 0.5f, 22}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.target << " from " << Vec(c.arrow));
        LoadHint(c.target, c.arrow);
        Step();
        const int target = TheHint().number;
        const MeshRenderer& targetMesh =
            ComponentAt<MeshRenderer>("Zones/" + std::string(SystemData::names[static_cast<size_t>(target)]) + "/Ring");
        EXPECT_EQ(ComponentAt<MeshRenderer>("Arrow").enabled(), c.shown);
        EXPECT_EQ(targetMesh.enabled(), c.shown);
        if (!c.shown) continue;
        const Vector3 e = ObjectAt("Arrow").transform().eulerAngles();
        EXPECT_NEAR(Mathf::DeltaAngle(e.y, c.yaw), 0, 0.01f);
        EXPECT_NEAR(Mathf::DeltaAngle(0, e.x), 0, 1e-3f) << "level, though the marker lies lower";
        EXPECT_NEAR(Mathf::DeltaAngle(0, e.z), 0, 1e-3f);
    }

    // Walking into the border hides both; walking out shows them again.
    LoadHint("Ring", {40, 0, 0});
    Step();
    ObjectAt("Arrow").transform().SetPosition({40, 0, 16});
    Step();
    EXPECT_FALSE(ComponentAt<MeshRenderer>("Arrow").enabled());
    ObjectAt("Arrow").transform().SetPosition({40, 0, 14});
    Step();
    EXPECT_TRUE(ComponentAt<MeshRenderer>("Arrow").enabled());
    EXPECT_TRUE(ComponentAt<MeshRenderer>("Zones/Ring/Ring").enabled());
}

}  // namespace
}  // namespace pb::test
