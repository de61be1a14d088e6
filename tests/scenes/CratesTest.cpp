// Breakable props in the shipped fight arena, touched by the real fighters: the player,
// walking by the joystick, runs into a stack of crates that breaks as one; a bot standing
// in a breakable part breaks it. Both come through the engine's physics as trigger entries
// from the fighters' own colliders (the player's mover and trigger capsule, the bot's body
// and hit volume).
#include "scenes/ScenesTest.h"

#include "platform/assets/Assets.h"
#include "platform/assets/Instantiate.h"
#include "platform/assets/SceneLoader.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "world/BreakeItems.h"
#include "world/BreakeStructure.h"

#include <string>
#include <vector>

namespace pb::test {
namespace {

std::string Crate(const std::string& name, Vector3 at, bool wholeStructure) {
    return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(at.x) + "," + std::to_string(at.y) + "," +
           std::to_string(at.z) + R"(], "components": [
        {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
        {"type": "BoxCollider", "isTrigger": true, "size": [0.8, 0.8, 0.8]},
        {"type": "MeshRenderer", "mesh": "cube"},
        {"type": "BreakeItems", "destroyAllStructure": )" +
           (wholeStructure ? "true" : "false") + R"(, "changeLayer": true}]})";
}

class CratesTest : public ScenesTest {
protected:
    // A fight of a player at level 3 in Parking, the intro passed.
    void EnterFight() { EnterArena("Parking", 3); }
    // Clones a template given as text into the fight.
    static GameObject& Place(const std::string& root) {
        GameObject& tmpl = SceneLoader::BuildPrefab(Json::parse(R"({"root": )" + root + "}"), "Crates.json");
        return Instantiate(tmpl);
    }
    static std::vector<BreakeItems*> Parts(const GameObject& stack) {
        return stack.GetComponentsInChildren<BreakeItems>(true);
    }
};

// Three crates in a row and one on top, 1.6 in front of the player; the player walks into
// them. The first touch breaks all four in the same frame and pushes each once away from
// the player: about force * (1 - distance / radius) * step / mass, not a multiple of it. The
// broken crates land on the floor and, on the layer "DestroyedItem", never stop the player,
// who walks on through where they stood.
TEST_F(CratesTest, ThePlayerWalkingIntoAStackBreaksEveryCrateOnce) {
    LogCapture log;
    EnterFight();
    const Vector3 start = ObjectAt("Player").transform().position();
    constexpr float force = 300, radius = 4, step = 0.02f;
    GameObject& stack = Place(R"({"name": "Crates", "position": [0, 0, )" + std::to_string(start.z + 1.6f) +
                              R"(], "components": [{"type": "BreakeStructure", "addForce": true, "force": 300,
                                 "forceRadius": 4}], "children": [)" +
                              Crate("Left", {-0.85f, 0.4f, 0}, true) + "," + Crate("Middle", {0, 0.4f, 0}, true) +
                              "," + Crate("Right", {0.85f, 0.4f, 0}, true) + "," +
                              Crate("Top", {0, 1.2f, 0}, true) + "]}");
    const std::vector<BreakeItems*> parts = Parts(stack);
    ASSERT_EQ(parts.size(), 4u);
    ASSERT_EQ(stack.GetComponent<BreakeStructure>()->items.size(), 4u);
    Step();

    // A finger on the joystick area, pushed up: the player walks along +z.
    InputInjector::Press(0, {540, 400});
    StepSeconds(0.3f);
    InputInjector::Move(0, {540, 560});
    bool anyBroken = false;
    ASSERT_TRUE(StepUntil([&] {
        for (BreakeItems* p : parts) anyBroken = anyBroken || p->IsDestroyed();
        return anyBroken;
    }, 3.0f)) << "the player never broke a crate";
    for (BreakeItems* p : parts) EXPECT_TRUE(p->IsDestroyed()) << p->gameObject().name << " did not break with the rest";

    // One physics step later: the push of that step, measured from where the player stood.
    const Vector3 from = ObjectAt("Player").transform().position();
    StepSeconds(0.05f);
    for (BreakeItems* p : parts) {
        const Vector3 centre = p->transform().position();
        const Vector3 v = p->rigidbody->velocity();
        const Vector3 flat{v.x, 0, v.z};
        const float once = force * (1 - Vector3::Distance(from, centre) / radius) * step;
        EXPECT_GT(Vector3::Dot(flat, Vector3{centre.x - from.x, 0, centre.z - from.z}.normalized()), 0.0f)
            << p->gameObject().name << " was not pushed away from the player";
        EXPECT_LT(flat.magnitude(), 1.5f * once) << p->gameObject().name << " was pushed more than once";
        EXPECT_GT(v.magnitude(), 0.5f * once) << p->gameObject().name << " was not pushed";
    }

    StepSeconds(1.5f);
    const int destroyedItem = Assets::LayerIndex("DestroyedItem");
    for (BreakeItems* p : parts) {
        const GameObject& go = p->gameObject();
        EXPECT_EQ(go.layer, destroyedItem) << go.name;
        EXPECT_TRUE(go.activeSelf()) << go.name << " fell off the arena";
        EXPECT_GT(go.transform().position().y, 0.3f) << go.name << " went through the floor";
        EXPECT_LT(go.transform().position().y, 0.45f) << go.name << " does not lie on the floor";
    }
    EXPECT_GT(ObjectAt("Player").transform().position().z, start.z + 3.5f) << "the debris stopped the player";
    InputInjector::Release(0);
    EXPECT_EQ(log.LinesAt(LogLevel::Error), std::vector<std::string>{});
}

// A breakable part put where a bot stands breaks at the next physics step.
TEST_F(CratesTest, ABotStandingInAPartBreaksIt) {
    EnterFight();
    ASSERT_FALSE(EnemiesSpawner::Instance->Enemies().empty());
    const Vector3 bot = EnemiesSpawner::Instance->Enemies().front()->transform().position();
    GameObject& pot = Place(Crate("Pot", {bot.x, 0.4f, bot.z}, false));
    BreakeItems& part = *pot.GetComponent<BreakeItems>();
    StepSeconds(0.1f);
    EXPECT_TRUE(part.IsDestroyed());
    EXPECT_EQ(pot.tag, "Item");
}

}  // namespace
}  // namespace pb::test
