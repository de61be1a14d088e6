// Breakable parts and structures on a small fixture: what breaks a part, what a broken
// part becomes, its timed layer change and vanishing, the structure's single push, and the
// material swap.
#include "world/PropsTest.h"

#include "platform/assets/Assets.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "world/BreakeItems.h"
#include "world/BreakeStructure.h"

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace pb::test {
namespace {

// A floor (layer "City") and one intact part standing on it at the origin.
std::string Floor() {
    return R"({"name": "Floor", "layer": "City", "position": [0, -0.5, 0], "components": [
                {"type": "BoxCollider", "size": [30, 1, 30]}]})";
}
std::string Part(const std::string& name, Vector3 at, const std::string& fields = "") {
    return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(at.x) + "," + std::to_string(at.y) + "," +
           std::to_string(at.z) + R"(], "components": [
                {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
                {"type": "BoxCollider", "isTrigger": true, "size": [0.8, 0.8, 0.8]},
                {"type": "MeshRenderer", "mesh": "cube"},
                {"type": "BreakeItems")" +
           (fields.empty() ? "" : ", " + fields) + "}]}";
}
// A ball tagged `tag` falling from above onto (x, z).
std::string Ball(const std::string& name, const std::string& tag, float x, float z, float y = 3) {
    return R"({"name": ")" + name + R"(", "tag": ")" + tag + R"(", "position": [)" + std::to_string(x) + "," +
           std::to_string(y) + "," + std::to_string(z) + R"(], "components": [
                {"type": "Rigidbody", "mass": 1}, {"type": "SphereCollider", "radius": 0.2}]})";
}

BreakeItems& PartAt(std::string_view path) { return ComponentAt<BreakeItems>(path); }

class BreakTagTest : public PropsTest, public ::testing::WithParamInterface<std::pair<const char*, bool>> {};

// A ball of each tag falls through the part: fighters and pillows break it; a broken part
// ("Item") and anything untagged do not. A broken part is solid, falls under gravity and
// lands on the floor; an intact one stays where it stands.
TEST_P(BreakTagTest, FightersAndPillowsBreakAPart) {
    const auto [tag, breaks] = GetParam();
    LoadArena(Floor() + "," + Part("Pot", {0, 1.5f, 0}) + "," + Ball("Ball", tag, 0, 0, 3.5f));
    StepSeconds(1.5f);
    BreakeItems& pot = PartAt("Pot");
    EXPECT_EQ(pot.IsDestroyed(), breaks);
    const GameObject& go = pot.gameObject();
    EXPECT_EQ(go.tag, breaks ? "Item" : "Untagged");
    EXPECT_EQ(ComponentAt<BoxCollider>("Pot").isTrigger, !breaks);
    const Rigidbody& body = ComponentAt<Rigidbody>("Pot");
    EXPECT_EQ(body.isKinematic, !breaks);
    EXPECT_EQ(body.useGravity, breaks);
    // Resting on the floor (half its 0.8 size above it), or still at its stand.
    EXPECT_NEAR(go.transform().position().y, breaks ? 0.4f : 1.5f, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Tags, BreakTagTest,
                         ::testing::Values(std::pair{"Player", true}, std::pair{"Enemy", true},
                                           std::pair{"PillowPl", true}, std::pair{"PillowEn", true},
                                           std::pair{"Item", false}, std::pair{"Untagged", false}),
                         [](const auto& info) { return std::string(info.param.first); });

// Each kind of collider a fighter has reaches an intact part (a kinematic trigger) as a
// trigger entry when it moves into it: the player's mover and its trigger capsule (no body
// of their own), a bot's solid capsule on its kinematic body and its hit volume below it.
struct ToucherCase {
    const char* name;
    const char* components;  // on the toucher, which is tagged "Player" or "Enemy"
    const char* child;       // a child object's components, or ""
    bool mover;              // moved by its character mover, otherwise by its transform
};

void PrintTo(const ToucherCase& c, std::ostream* os) { *os << c.name; }

class FighterColliderTest : public PropsTest, public ::testing::WithParamInterface<ToucherCase> {};

TEST_P(FighterColliderTest, AFighterMovingIntoAPartBreaksIt) {
    const ToucherCase c = GetParam();
    const std::string child = *c.child ? std::string(R"(, "children": [{"name": "Hit", "tag": "Enemy", "components": )") +
                                             c.child + "}]"
                                       : std::string();
    LoadArena(Floor() + "," + Part("Pot", {0, 0.4f, 0}) + R"(, {"name": "Fighter", "tag": ")" +
              (c.mover ? "Player" : "Enemy") + R"(", "position": [-3, 0, 0], "components": )" + c.components + child +
              "}");
    Step(5);
    GameObject& fighter = ObjectAt("Fighter");
    CharacterController* mover = fighter.GetComponent<CharacterController>();
    for (int frame = 0; frame < 90 && !PartAt("Pot").IsDestroyed(); ++frame) {
        const Vector3 step{3.0f / 60.0f, 0, 0};
        if (mover)
            mover->Move(step);
        else
            fighter.transform().SetPosition(fighter.transform().position() + step);
        Step();
    }
    EXPECT_TRUE(PartAt("Pot").IsDestroyed());
    EXPECT_LT(fighter.transform().position().x, 0.0f) << "reached the part's middle without a touch";
}

INSTANTIATE_TEST_SUITE_P(
    Colliders, FighterColliderTest,
    ::testing::Values(
        ToucherCase{"PlayerMover",
                    R"([{"type": "CharacterController", "radius": 0.35, "height": 1.8, "center": [0, 0.9, 0]}])", "",
                    true},
        ToucherCase{"PlayerTriggerCapsule",
                    R"([{"type": "CapsuleCollider", "isTrigger": true, "radius": 0.5, "height": 1.9, "center": [0, 0.95, 0]}])",
                    "", false},
        ToucherCase{"BotBody",
                    R"([{"type": "Rigidbody", "isKinematic": true, "useGravity": false},
                        {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]}])",
                    "", false},
        ToucherCase{"BotHitVolume", R"([{"type": "Rigidbody", "isKinematic": true, "useGravity": false}])",
                    R"([{"type": "CapsuleCollider", "isTrigger": true, "radius": 0.5, "height": 1.9, "center": [0, 0.95, 0]}])",
                    false}),
    [](const auto& info) { return std::string(info.param.name); });

// The layer change runs from the first break: a second touch 0.3 s later neither starts it
// again nor changes anything else.
TEST_F(PropsTest, ABrokenPartTouchedAgainChangesNothing) {
    LoadArena(Floor() + "," + Part("Pot", {0, 3, 0}, R"("changeLayer": true)"));
    Step();
    BreakeItems& pot = PartAt("Pot");
    pot.DestroyItem();
    const float brokeAt = Time::time();
    StepSeconds(0.3f);
    const Vector3 before = pot.transform().position();
    pot.DestroyItem();
    // A touch through the trigger hook: the part is solid now, so hand it a pillow's collider.
    GameObject& pillow = GameObject::Create("Pillow");
    pillow.tag = "PillowPl";
    SphereCollider& pc = pillow.AddComponent<SphereCollider>();
    HookAccess::TriggerEnter(pot, pc);
    EXPECT_EQ(pot.transform().position(), before);
    const int destroyedItem = Assets::LayerIndex("DestroyedItem");
    while (Time::time() - brokeAt < 0.45f) Step();
    EXPECT_NE(pot.gameObject().layer, destroyedItem);
    while (Time::time() - brokeAt < 0.55f) Step();
    EXPECT_EQ(pot.gameObject().layer, destroyedItem);
    EXPECT_TRUE(pot.gameObject().activeSelf());  // a part breaks to vanish only in a structure that says so
    StepSeconds(7);
    EXPECT_TRUE(pot.gameObject().activeSelf());
}

// A structure that hides its broken parts: each part moves to "DestroyedItem" 0.5 s after the
// break, keeps that layer, and vanishes between 2 and 6 s after the break.
TEST_F(PropsTest, AStructurePartChangesLayerAtHalfASecondAndVanishesLater) {
    LoadArena(Floor() + R"(, {"name": "Stack", "components": [{"type": "BreakeStructure", "hideAfterDestroy": true}],
                "children": [)" +
              Part("Low", {0, 0.4f, 0}, R"("destroyAllStructure": true, "changeLayer": true)") + "," +
              Part("High", {0, 1.2f, 0}, R"("destroyAllStructure": true, "changeLayer": true)") + "," +
              Part("Side", {1, 0.4f, 0}) + "]}");
    Step();
    ComponentAt<BreakeStructure>("Stack").DestroyStructure({-2, 0.5f, 0});
    const float brokeAt = Time::time();
    const int destroyedItem = Assets::LayerIndex("DestroyedItem");
    const std::vector<std::string> parts{"Stack/Low", "Stack/High", "Stack/Side"};
    while (Time::time() - brokeAt < 0.45f) Step();
    for (const std::string& p : parts) EXPECT_NE(ObjectAt(p).layer, destroyedItem) << p;
    while (Time::time() - brokeAt < 0.55f) Step();
    EXPECT_EQ(ObjectAt("Stack/Low").layer, destroyedItem);
    EXPECT_EQ(ObjectAt("Stack/High").layer, destroyedItem);
    EXPECT_NE(ObjectAt("Stack/Side").layer, destroyedItem);  // it has no changeLayer
    while (Time::time() - brokeAt < 1.95f) Step();
    for (const std::string& p : parts) EXPECT_TRUE(ObjectAt(p).activeSelf()) << p << " vanished before 2 s";
    while (Time::time() - brokeAt < 6.05f) Step();
    for (const std::string& p : parts) EXPECT_FALSE(ObjectAt(p).activeSelf()) << p << " still there after 6 s";
    EXPECT_EQ(ObjectAt("Stack/Low").layer, destroyedItem);
    for (const std::string& p : parts) EXPECT_TRUE(PartAt(p).IsDestroyed()) << p;
}

class StructurePushTest : public PropsTest {
protected:
    // Beside the middle part: a radius of 0.3 reaches it alone, one of 1.2 all three.
    static constexpr Vector3 kBallAt{-0.6f, 0.4f, 0.9f};

    // A row of three parts along z and a trigger ball to their -x side; the ball grows at
    // once to reach one part or all three in the same step. The parts' horizontal speeds
    // one step after the break.
    std::vector<Vector3> Run(float ballRadius) {
        LoadArena(Floor() + R"(, {"name": "Stack", "components": [
                    {"type": "BreakeStructure", "addForce": true, "force": 300, "forceRadius": 5}], "children": [)" +
                  Part("A", {0, 0.4f, 0}, R"("destroyAllStructure": true)") + "," +
                  Part("B", {0, 0.4f, 0.9f}, R"("destroyAllStructure": true)") + "," +
                  Part("C", {0, 0.4f, 1.8f}, R"("destroyAllStructure": true)") + "]}," +
                  R"({"name": "Ball", "tag": "Enemy", "position": [-3, 0.4, 0.9], "components": [
                    {"type": "Rigidbody", "isKinematic": true},
                    {"type": "SphereCollider", "isTrigger": true, "radius": 0.3}]})");
        Step();
        ComponentAt<SphereCollider>("Ball").radius = ballRadius;
        ObjectAt("Ball").transform().SetPosition(kBallAt);
        Physics::SyncTransforms();
        int steps = 0;
        while (!PartAt("Stack/B").IsDestroyed() && steps++ < 10) Step();
        Step();
        std::vector<Vector3> out;
        for (const char* p : {"Stack/A", "Stack/B", "Stack/C"}) {
            EXPECT_TRUE(PartAt(p).IsDestroyed()) << p;
            Vector3 v = ComponentAt<Rigidbody>(p).velocity();
            out.push_back({v.x, 0, v.z});
        }
        return out;
    }
};

// The first touch breaks every part and pushes each away from the toucher; touching the
// three parts in the same step pushes them exactly as touching one does (the push is applied
// once).
TEST_F(StructurePushTest, OneTouchBreaksEveryPartAndPushesOnce) {
    const std::vector<Vector3> one = Run(0.3f);
    const std::vector<Vector3> all = Run(1.2f);
    const Vector3 centres[3] = {{0, 0.4f, 0}, {0, 0.4f, 0.9f}, {0, 0.4f, 1.8f}};
    for (size_t i = 0; i < 3; ++i) {
        const Vector3 away = (centres[i] - kBallAt).normalized();
        EXPECT_GT(Vector3::Dot(one[i], away), 1.0f) << "part " << i << " was not pushed away from the ball";
        EXPECT_NEAR(all[i].x, one[i].x, 0.05f * std::fabs(one[i].x)) << "part " << i;
        EXPECT_NEAR(all[i].z, one[i].z, 0.05f + 0.05f * std::fabs(one[i].z)) << "part " << i;
    }
    // Away from the ball's centre: the far parts sideways the other way round.
    EXPECT_LT(one[0].z, 0.0f);
    EXPECT_GT(one[2].z, 0.0f);
}

// A structure's parts are those active when the scene is created, whatever the order of
// creation: a part below an inactive object never belongs to it.
TEST_F(PropsTest, AStructureCollectsItsActivePartsOnly) {
    LoadArena(Floor() + R"(, {"name": "Stack", "components": [{"type": "BreakeStructure"}], "children": [)" +
              Part("A", {0, 0.4f, 0}) + R"(, {"name": "Off", "active": false, "children": [)" +
              Part("B", {0, 1.2f, 0}) + "]}, " + Part("C", {1, 0.4f, 0}) + "]}");
    const auto& items = ComponentAt<BreakeStructure>("Stack").items;
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->gameObject().name, "A");
    EXPECT_EQ(items[1]->gameObject().name, "C");
}

// A part that should break its structure but has none is reported when the scene is created
// and never breaks; the arena plays on.
TEST_F(PropsTest, APartWithoutItsStructureIsReportedAndLeftAsItStands) {
    LogCapture log;
    LoadArena(Floor() + R"(, {"name": "Arena", "children": [)" +
                  Part("Crate", {0, 0.4f, 0}, R"("destroyAllStructure": true)") + "]}," +
                  Ball("Ball", "PillowPl", 0, 0, 2.5f),
              "Kitchen");
    StepSeconds(1.5f);
    EXPECT_EQ(log.LinesAt(LogLevel::Error),
              std::vector<std::string>{"Kitchen: Arena/Crate: BreakeItems.destroyAllStructure: set, but there is no "
                                       "BreakeStructure on the part or above it; the part is left as it stands"});
    EXPECT_FALSE(PartAt("Arena/Crate").IsDestroyed());
    EXPECT_TRUE(ComponentAt<BoxCollider>("Arena/Crate").isTrigger);
}

// Every slot gets the material; the list is the renderer's own, so a renderer that shared
// the same materials keeps them, and the materials themselves are unchanged.
TEST_F(PropsTest, SetMaterialReplacesEverySlot) {
    LoadArena(R"({"name": "Pot", "components": [
                    {"type": "MeshRenderer", "mesh": "cube", "sharedMaterials": [{"color": [1, 0, 0]}, {"color": [0, 1, 0]}]},
                    {"type": "BreakeItems"}]},
                 {"name": "Twin", "components": [{"type": "MeshRenderer", "mesh": "cube"}]})");
    Step();
    MeshRenderer& pot = ComponentAt<MeshRenderer>("Pot");
    MeshRenderer& twin = ComponentAt<MeshRenderer>("Twin");
    twin.sharedMaterials = pot.sharedMaterials;
    const std::vector<std::shared_ptr<Material>> old = pot.sharedMaterials;
    const std::shared_ptr<Material> cracked = Material::Create("Cracked", Color{0.2f, 0.2f, 0.2f, 1});
    PartAt("Pot").SetMaterial(cracked);
    ASSERT_EQ(pot.sharedMaterials.size(), 2u);
    EXPECT_EQ(pot.sharedMaterials[0], cracked);
    EXPECT_EQ(pot.sharedMaterials[1], cracked);
    EXPECT_EQ(twin.sharedMaterials, old);
    EXPECT_FLOAT_EQ(old[0]->color.r, 1.0f);
    EXPECT_FALSE(PartAt("Pot").IsDestroyed());  // a new look, nothing more
}

}  // namespace
}  // namespace pb::test
