// The arenas beside Parking as shipped, each loaded several times (their props change from
// load to load):
// - in every kind of visit (an ordinary level, one that looks the other way, one above level
//   20, each with its own list of prop groups) every spawn point of both views stands on the
//   navigation mesh, clear of the props, and a bot there can walk to the player's start and
//   to the flipped start;
// - the props differ from visit to visit;
// - walking at any of the four sides keeps the player in the arena (walls, or the ring's
//   ropes); a player put beyond them falls into the kill volume;
// - a fighter walking into a structure of breakable parts breaks every part of it, and only
//   that structure;
// - the player stepping into a pool's water loses the fight at once, with every hit point.
#include "scenes/ScenesTest.h"

#include "damage/HPController.h"
#include "platform/navigation/NavMesh.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"
#include "world/BreakeItems.h"
#include "world/BreakeStructure.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace pb::test {
namespace {

struct ArenaCase {
    const char* scene;
    float half;  // the floor reaches this far from the centre along x and z
    float lane;  // a line of z along which the player can walk from side to side
};

// The pools span the middle of their decks; their lane passes them on the player's side.
const ArenaCase kArenas[] = {{"SwimmingPool", 12, -5}, {"SwimmingPool1", 12, -5}, {"Ring", 5, -2.5f},
                             {"Stadium", 12, -5},      {"Basketball", 12, -5},    {"Kitchen", 12, -5}};

class ArenaTest : public ScenesTest, public ::testing::WithParamInterface<ArenaCase> {
protected:
    // A saved player at `level` (the first time), then straight into the arena.
    void OpenArena(const char* scene, int level, unsigned seed) {
        if (!launched) LaunchToMenu(level, 0);
        launched = true;
        Random::InitState(seed);
        SceneManager::LoadScene(scene);
        Step();
        ASSERT_EQ(SceneManager::ActiveSceneName(), scene);
    }
    // Opens the arena for a saved level (its prop groups follow the level) with a seed.
    void OpenArenaAtLevel(const char* scene, int level, unsigned seed) {
        if (!launched) LaunchToMenu(level, 0);
        launched = true;
        SystemData::saveDataToFile.lvls = level;
        OpenArena(scene, level, seed);
    }
    // The saved levels of the three kinds of visit: the first catalogue level, the first one
    // that looks the other way, and one above the catalogue's twenty.
    std::vector<int> VisitLevels() {
        if (!launched) LaunchToMenu(1, 0);
        launched = true;
        std::vector<int> levels{1};
        const LevelsSettings& catalogue = *LevelsController::Instance->levelsSettings;
        for (size_t i = 0; i < catalogue.levels.size() && i < 20; ++i)
            if (catalogue.levels[i].flipView) {
                levels.push_back(static_cast<int>(i) + 1);
                break;
            }
        levels.push_back(21);
        return levels;
    }
    // The props that this visit shows, by path.
    static std::set<std::string> ShownProps() {
        std::set<std::string> out;
        for (const Transform* t : ObjectAt("Arena").GetComponentsInChildren<Transform>(false))
            out.insert(t->gameObject().Path());
        return out;
    }
    static std::vector<Transform*> PointsUnder(std::string_view path) {
        std::vector<Transform*> out;
        Transform& t = ObjectAt(path).transform();
        for (int i = 0; i < t.childCount(); ++i) out.push_back(t.GetChild(i));
        return out;
    }
    bool launched = false;
};

TEST_P(ArenaTest, EverySpawnPointIsOnTheMeshAndReachesBothStarts) {
    const ArenaCase c = GetParam();
    OpenArenaAtLevel(c.scene, 1, 1);
    const Vector3 normalStart = ObjectAt("Player").transform().position();
    for (int level : VisitLevels()) {
        for (unsigned seed : {1u, 2u, 3u}) {
            SCOPED_TRACE("level " + std::to_string(level) + ", seed " + std::to_string(seed));
            OpenArenaAtLevel(c.scene, level, seed);
            const Vector3 starts[] = {normalStart, ObjectAt("FlipPlayerPos").transform().position()};
            for (const char* set : {"SpawnPoints", "FlipSpawnPoints"}) {
                const std::vector<Transform*> points = PointsUnder(set);
                EXPECT_EQ(points.size(), 6u) << set;
                for (const Transform* p : points) {
                    SCOPED_TRACE(std::string(set) + "/" + p->gameObject().name);
                    NavMeshHit hit;
                    ASSERT_TRUE(NavMesh::SamplePosition(p->position(), 0.3f, hit)) << "not on the navigation mesh";
                    // Nothing solid (a prop) stands on the point.
                    EXPECT_FALSE(Physics::Raycast(p->position() + Vector3{0, 3, 0}, {0, -1, 0}, 2.9f,
                                                  1 << Assets::LayerIndex("City"), false))
                        << "a prop stands on the point";
                    for (const Vector3& start : starts) {
                        NavMeshPath path;
                        ASSERT_TRUE(NavMesh::CalculatePath(hit.position, start, path));
                        EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
                    }
                }
            }
            // The start-move triggers the catalogue binds bots to.
            EXPECT_EQ(PointsUnder("StartMove").size(), 2u);
        }
    }
}

// Each of the three lists of prop groups changes what a visit shows: over a few visits of
// the same kind the arena does not always look the same, and the kinds differ from each other.
TEST_P(ArenaTest, PropsDifferFromVisitToVisit) {
    const ArenaCase c = GetParam();
    LogCapture log;
    std::set<std::set<std::string>> all;
    for (int level : VisitLevels()) {
        SCOPED_TRACE("level " + std::to_string(level));
        std::set<std::set<std::string>> layouts;
        for (unsigned seed = 1; seed <= 8; ++seed) {
            OpenArenaAtLevel(c.scene, level, seed);
            layouts.insert(ShownProps());
        }
        EXPECT_GT(layouts.size(), 1u) << "eight visits showed the same props";
        all.insert(layouts.begin(), layouts.end());
    }
    EXPECT_GT(all.size(), 3u);
    EXPECT_EQ(log.LinesAt(LogLevel::Error), std::vector<std::string>{});
}

TEST_P(ArenaTest, WalkingAtEverySideKeepsThePlayerInTheArena) {
    const ArenaCase c = GetParam();
    OpenArena(c.scene, 2, 1);
    PassIntro();
    CharacterController& mover = ComponentAt<CharacterController>("Player");
    for (const Vector3 dir : {Vector3{1, 0, 0}, Vector3{-1, 0, 0}, Vector3{0, 0, 1}, Vector3{0, 0, -1}}) {
        SCOPED_TRACE("walking along (" + std::to_string(dir.x) + ", " + std::to_string(dir.z) + ")");
        // Half-way to the side; towards east or west along the lane.
        const Vector3 start = dir * (c.half * 0.5f) + Vector3{0, 0.05f, dir.x != 0 ? c.lane : 0.0f};
        ObjectAt("Player").transform().SetPosition(start);
        Physics::SyncTransforms();
        for (int i = 0; i < 180; ++i) {
            mover.Move(dir * (6.0f * kDt) + Vector3{0, -0.1f, 0});
            Step();
        }
        const Vector3 p = ObjectAt("Player").transform().position();
        EXPECT_LT(std::fabs(p.x), c.half) << "the player left the arena";
        EXPECT_LT(std::fabs(p.z), c.half) << "the player left the arena";
        EXPECT_GT(p.y, -0.1f);
        EXPECT_FALSE(SceneController::isLose);
    }
}

TEST_P(ArenaTest, AFighterWalkingIntoAStructureBreaksEveryPartOfIt) {
    const ArenaCase c = GetParam();
    OpenArena(c.scene, 2, 1);
    PassIntro();
    std::vector<BreakeStructure*> structures = ObjectAt("Arena").GetComponentsInChildren<BreakeStructure>();
    ASSERT_FALSE(structures.empty()) << "the arena has no structure of breakable parts";
    for (BreakeStructure* s : structures) {
        SCOPED_TRACE(s->gameObject().Path());
        ASSERT_FALSE(s->items.empty());
        for (const Ref<BreakeItems>& part : s->items) ASSERT_FALSE(part->IsDestroyed());
        // The player walks from a metre and a half away into the structure.
        const Vector3 at = s->transform().position();
        const Vector3 from = at + Vector3{at.x > 0 ? -1.5f : 1.5f, 0.05f, 0};
        ObjectAt("Player").transform().SetPosition(from);
        Physics::SyncTransforms();
        CharacterController& mover = ComponentAt<CharacterController>("Player");
        const Vector3 step = (Vector3{at.x, from.y, at.z} - from) * (1.0f / 40.0f);
        for (int i = 0; i < 40; ++i) {
            mover.Move(step + Vector3{0, -0.05f, 0});
            Step();
        }
        for (const Ref<BreakeItems>& part : s->items) EXPECT_TRUE(part->IsDestroyed()) << part->gameObject().name;
        // The structures not reached yet stay whole.
        for (auto later = std::find(structures.begin(), structures.end(), s) + 1; later != structures.end(); ++later)
            for (const Ref<BreakeItems>& part : (*later)->items)
                EXPECT_FALSE(part->IsDestroyed()) << part->gameObject().Path() << " broke with " << s->gameObject().Path();
    }
}

// Beyond the walls there is nothing to stand on: a player put there falls into the kill
// volume under the arena and the fight is lost at once, without a hit point lost.
TEST_P(ArenaTest, APlayerBeyondTheWallsFallsIntoTheKillVolume) {
    const ArenaCase c = GetParam();
    LogCapture log;
    OpenArenaAtLevel(c.scene, 3, 1);
    PassIntro();
    const float hp = ComponentAt<HPController>("Player").hpCount;
    ObjectAt("Player").transform().SetPosition({c.half + 4.0f, 0.05f, 0});
    Physics::SyncTransforms();
    ASSERT_TRUE(StepUntil([] { return SceneController::Instance->IsGameOver(); }, 3.0f))
        << "the player never reached the kill volume";
    EXPECT_LT(ObjectAt("Player").transform().position().y, -5.0f);
    EXPECT_EQ(ComponentAt<HPController>("Player").hpCount, hp);
    ASSERT_TRUE(StepUntil([] { return ObjectAt("FightCanvas/LoseWindow").activeInHierarchy(); }, 3.0f));
    EXPECT_FALSE(ObjectAt("FightCanvas/WinWindow").activeInHierarchy());
    EXPECT_EQ(log.LinesAt(LogLevel::Error), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Arenas, ArenaTest, ::testing::ValuesIn(kArenas),
                         [](const auto& info) { return std::string(info.param.scene); });

struct WaterCase {
    const char* scene;
    Vector3 edge;  // on the deck at a pool's edge
    Vector3 dir;   // into the water
};

// The player walks off the deck into the water: the fight is lost at once, without a hit
// point lost, and the lose window opens.
TEST_F(ArenaTest, PoolArenasTakeAPlayerWhoWalksIntoTheWater) {
    const WaterCase cases[] = {
        {"SwimmingPool", {0, 0.05f, -3.2f}, {0, 0, 1}},
        {"SwimmingPool", {5.6f, 0.05f, 0}, {-1, 0, 0}},
        {"SwimmingPool1", {-6.6f, 0.05f, -3.2f}, {0, 0, 1}},
        {"SwimmingPool1", {2.8f, 0.05f, 0}, {1, 0, 0}},
    };
    for (const WaterCase& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " from (" + std::to_string(c.edge.x) + ", " + std::to_string(c.edge.z) + ")");
        LogCapture log;
        OpenArena(c.scene, 3, 1);
        PassIntro();
        const float hp = ComponentAt<HPController>("Player").hpCount;
        ObjectAt("Player").transform().SetPosition(c.edge);
        Physics::SyncTransforms();
        CharacterController& mover = ComponentAt<CharacterController>("Player");
        for (int i = 0; i < 180 && !SceneController::Instance->IsGameOver(); ++i) {
            mover.Move(c.dir * (3.0f * kDt) + Vector3{0, -9.81f * kDt, 0});
            Step();
        }
        ASSERT_TRUE(SceneController::Instance->IsGameOver()) << "the player never reached the water's kill volume";
        EXPECT_EQ(ComponentAt<HPController>("Player").hpCount, hp);
        ASSERT_TRUE(StepUntil([] { return ObjectAt("FightCanvas/LoseWindow").activeInHierarchy(); }, 4.0f));
        EXPECT_FALSE(ObjectAt("FightCanvas/WinWindow").activeInHierarchy());
        EXPECT_EQ(SystemData::GetTotalLvl(), 3);
        EXPECT_EQ(log.LinesAt(LogLevel::Error), std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace pb::test
