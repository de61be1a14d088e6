// The shipped city map as a player meets it: each of the seven locations has exactly one
// quest portal, named after the location's enemy and the location, leading into the
// location's own intro and fight; every city target's marker stands on the portal that
// serves it (the two second-round targets on the pool's and the court's); every start
// position faces its target's marker from outside the arrow's border; and each intro scene
// instances the same arena template and enemy figure as its location's fight and portal.
#include "scenes/ScenesTest.h"

#include "support/TextFiles.h"

#include "platform/render/MeshRenderer.h"
#include "ui/Hint.h"
#include "world/CityStartPos.h"
#include "world/Teleport.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <map>

namespace pb::test {
namespace {

namespace fs = std::filesystem;

// Distance on the ground plane only: height is left out, so objects at different heights still
// count as standing together. (0, 5, 0) and (3, 0, 4) are 5 apart.
float Flat(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The location whose portal serves a city target: the target itself, or the first visit's
// location for "SwimmingPool2" and "Basketball2".
std::string PortalLocation(std::string target) {
    // Only one trailing '2' is cut, so "Basketball2" gives "Basketball" and "Parking" stays as it
    // is. The emptiness check has to come first, since back() on an empty string is undefined.
    if (!target.empty() && target.back() == '2') target.pop_back();
    return target;
}

fs::path SceneFile(const std::string& scene) { return fs::path(PB_DEFAULT_ASSETS_DIR) / "scenes" / (scene + ".json"); }

// Returned by value, while FindIn hands out pointers into the document it searches. Callers must
// therefore keep the result in a named variable for as long as they use such a pointer. Malformed
// text makes parse throw, which fails the test.
nlohmann::json SceneJson(const std::string& scene) { return nlohmann::json::parse(ReadText(SceneFile(scene))); }

// The top-level object named `name` of a scene file, or the child of one of them.
const nlohmann::json* FindIn(const nlohmann::json& objects, const std::string& name) {
    // Depth first: an object is compared before its children, and its whole subtree before its
    // next sibling, so with duplicate names the first in that order wins. An object without a name
    // compares as "".
    for (const nlohmann::json& o : objects) {
        if (o.value("name", "") == name) return &o;
        // The search goes down through plain children at any depth but does not enter an object
        // that instances a prefab.
        if (o.contains("children") && !o.contains("prefab"))
            if (const nlohmann::json* c = FindIn(o["children"], name)) return c;
    }
    return nullptr;
}

class CitySceneTest : public ScenesTest {
protected:
    void OpenCity(const std::string& target) {
        LaunchToMenu(2, 0);
        // Must be set before the load: the start position, the arrow and the active marker of the
        // loaded city are checked against this target.
        SystemData::saveDataToFile.sceneName = target;
        SceneManager::LoadScene("City");
        Step();
        // A failed ASSERT returns from this helper only; the test that called it carries on.
        ASSERT_EQ(SceneManager::ActiveSceneName(), "City");
    }
};

TEST_F(CitySceneTest, EveryLocationHasOneQuestPortalIntoItsOwnFight) {
    OpenCity("Parking");
    std::map<std::string, int> portalsOf;
    for (const Transform* child : ObjectAt("Portals").transform().children()) {
        const GameObject& go = child->gameObject();
        SCOPED_TRACE(go.name);
        const Teleport* portal = go.GetComponent<Teleport>();
        ASSERT_NE(portal, nullptr);
        // Both bounds are asserted before the value is used as an index; a negative one would turn
        // into a huge size_t.
        ASSERT_GE(portal->location, 0);
        ASSERT_LT(portal->location, static_cast<int>(Teleport::names.size()));
        const std::string location(Teleport::names[static_cast<size_t>(portal->location)]);
        ++portalsOf[location];
        EXPECT_EQ(go.name.substr(Teleport::kEnemyNameUnits), location) << "the name says where the portal leads";
        // With start position 0, rfind can match only at the beginning, so this is a prefix test.
        EXPECT_EQ(go.name.rfind("Enemy_0", 0), 0u) << "the name starts with the enemy's";
        EXPECT_TRUE(portal->isQuest);
        EXPECT_TRUE(fs::exists(SceneFile(location + "Visual"))) << "no intro";
        EXPECT_TRUE(fs::exists(SceneFile(location))) << "no fight";
    }
    // The map holds only locations that some portal named, so its size reveals a location without
    // a portal, and the counts below reveal one with two.
    EXPECT_EQ(portalsOf.size(), Teleport::names.size());
    for (const auto& [location, count] : portalsOf) EXPECT_EQ(count, 1) << location;
}

TEST_F(CitySceneTest, EachTargetsMarkerStandsOnItsPortalAndTheStartFacesItFromAfar) {
    OpenCity("Parking");
    const auto& start = ComponentAt<CityStartPos>("Player");
    const float border = ComponentAt<Hint>("Player/Arrow").border;
    ASSERT_EQ(start.positions.size(), SystemData::names.size());
    // One index j ties together the target's name, its start position and its start angle, so
    // these lists must keep the same order.
    for (size_t j = 0; j < SystemData::names.size(); ++j) {
        const std::string target(SystemData::names[j]);
        SCOPED_TRACE(target);
        const std::string location = PortalLocation(target);
        const Teleport* portal = nullptr;
        for (const Transform* child : ObjectAt("Portals").transform().children())
            if (child->gameObject().name.substr(Teleport::kEnemyNameUnits) == location)
                portal = child->gameObject().GetComponent<Teleport>();
        ASSERT_NE(portal, nullptr);
        const Vector3 marker = ObjectAt("Markers/" + target).transform().position();
        EXPECT_LT(Flat(marker, portal->transform().position()), 0.5f);

        const Vector3 from = start.positions[j];
        EXPECT_GT(Flat(from, marker), border + 2) << "the arrow shows at the start of a visit";
        // x goes first in atan2 because yaw is measured from +z towards +x: a marker straight
        // along +x gives 90 degrees.
        const float yaw = std::atan2(marker.x - from.x, marker.z - from.z) * Mathf::Rad2Deg;
        // DeltaAngle takes the short way round, so 359.5 and 0.5 differ by 1 degree, not 359.
        EXPECT_NEAR(Mathf::DeltaAngle(start.angles[j].y, yaw), 0, 2.0f) << "the walker starts facing the target";
    }
}

TEST_F(CitySceneTest, AReturningPlayerStandsAtTheTargetsStartWithTheArrowOnIt) {
    // One ordinary target and one second-round target, whose marker shares a portal with the first
    // round's.
    for (const char* target : {"Ring", "Basketball2"}) {
        SCOPED_TRACE(target);
        OpenCity(target);
        const size_t j = static_cast<size_t>(SystemData::GetStartCityPos());
        const auto& start = ComponentAt<CityStartPos>("Player");
        EXPECT_LT(Flat(ObjectAt("Player").transform().position(), start.positions[j]), 0.05f);
        const Hint& hint = ComponentAt<Hint>("Player/Arrow");
        // The saved target's index must select the same entry for the start position, the arrow
        // and the one active marker. For "Basketball2" the marker "Basketball" must be off,
        // although both stand on one portal.
        EXPECT_EQ(hint.number, static_cast<int>(j));
        for (size_t i = 0; i < SystemData::names.size(); ++i)
            EXPECT_EQ(ObjectAt("Markers/" + std::string(SystemData::names[i])).activeSelf(), i == j) << SystemData::names[i];
        const Vector3 marker = ObjectAt("Markers/" + std::string(target)).transform().position();
        const Vector3 arrow = ObjectAt("Player/Arrow").transform().position();
        // Measured from the arrow itself, not from the player, because it is the arrow's own
        // rotation that is compared.
        const float yaw = std::atan2(marker.x - arrow.x, marker.z - arrow.z) * Mathf::Rad2Deg;
        EXPECT_NEAR(Mathf::DeltaAngle(ObjectAt("Player/Arrow").transform().eulerAngles().y, yaw), 0, 0.5f);
        EXPECT_TRUE(hint.renderer->enabled());
    }
}

// A plain TEST: it compares the scene files as text data and launches no game.
TEST(CitySceneFiles, EachIntroShowsTheArenaOfItsFightAndTheEnemyOfItsPortal) {
    const nlohmann::json city = SceneJson("City");
    const nlohmann::json* portals = FindIn(city["objects"], "Portals");
    ASSERT_NE(portals, nullptr);
    for (const std::string_view name : Teleport::names) {
        const std::string location(name);
        SCOPED_TRACE(location);
        const nlohmann::json intro = SceneJson(location + "Visual");
        const nlohmann::json fight = SceneJson(location);
        const nlohmann::json* introArena = FindIn(intro["objects"], "Arena");
        const nlohmann::json* fightArena = FindIn(fight["objects"], "Arena");
        ASSERT_TRUE(introArena && fightArena);
        // Pinning the fight's prefab to a fixed name first means that the next comparison cannot
        // pass merely because both scenes lack the key.
        EXPECT_EQ(fightArena->value("prefab", ""), "Arenas/" + location);
        EXPECT_EQ(introArena->value("prefab", ""), fightArena->value("prefab", "")) << "one geometry for both";

        const nlohmann::json* portal = nullptr;
        // p is a reference into city, so its address stays valid after the loop.
        for (const nlohmann::json& p : (*portals)["children"])
            if (p.value("name", "").substr(Teleport::kEnemyNameUnits) == location) portal = &p;
        ASSERT_NE(portal, nullptr);
        const nlohmann::json* enemy = FindIn(intro["objects"], "Enemy");
        ASSERT_NE(enemy, nullptr);
        EXPECT_EQ(enemy->value("prefab", ""), portal->value("prefab", ""));
        // The portal's name is split at kEnemyNameUnits: the front part names the enemy prefab,
        // the rest is the location matched above.
        EXPECT_EQ(portal->value("prefab", ""), "EnemiesVisual/" + portal->value("name", "").substr(0, Teleport::kEnemyNameUnits));
    }
}

}  // namespace
}  // namespace pb::test
