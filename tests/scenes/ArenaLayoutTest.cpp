// The fight arenas as the bots and the player meet them: every spawn point of both views
// lies on the navigation mesh and can be walked to from both player starts, the points keep
// the layout the catalogue relies on, an open edge takes a player who walks over it while
// walls and parapets hold, and each arena's breakable stack breaks as one.
#include "scenes/ScenesTest.h"

#include "damage/HPController.h"
#include "platform/navigation/NavMesh.h"
#include "platform/assets/Assets.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "world/BreakeItems.h"
#include "world/BreakeStructure.h"
#include "world/LevelIteamsManager.h"

#include <cmath>
#include <set>
#include <utility>

namespace pb::test {
namespace {

constexpr int kPoints = 6;

Vector3 PositionOf(std::string_view path) { return ObjectAt(path).transform().position(); }

float Flat(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

int City() { return Physics::LayerBit(Assets::LayerIndex("City")); }

class ArenaLayoutTest : public ScenesTest, public ::testing::WithParamInterface<const char*> {
protected:
    // The arena at level 2 (normal view), before the fighters move.
    void Open() {
        LaunchToMenu(2, 0);
        SceneManager::LoadScene(GetParam());
        Step();
        ASSERT_EQ(SceneManager::ActiveSceneName(), GetParam());
        ASSERT_TRUE(NavMesh::HasMesh());
    }
};

TEST_P(ArenaLayoutTest, EverySpawnPointIsOnTheMeshAndReachableFromBothStarts) {
    Open();
    const Vector3 starts[] = {PositionOf("Player"), PositionOf("FlipPlayerPos")};
    for (const Vector3 start : starts) {
        NavMeshHit hit;
        EXPECT_TRUE(NavMesh::SamplePosition(start, 0.5f, hit) && Flat(hit.position, start) < 0.05f)
            << "a player start off the mesh: " << start.x << ", " << start.z;
    }
    for (const char* array : {"SpawnPoints", "FlipSpawnPoints"}) {
        for (int i = 0; i < kPoints; ++i) {
            const std::string path = std::string(array) + "/Point" + std::to_string(i);
            SCOPED_TRACE(path);
            const Vector3 p = PositionOf(path);
            NavMeshHit hit;
            // On the mesh itself, not merely near it: a point inside a prop or over an edge
            // snaps to the mesh's border, some way off.
            ASSERT_TRUE(NavMesh::SamplePosition(p, 1.0f, hit));
            EXPECT_LT(Flat(hit.position, p), 0.05f);
            for (const Vector3 start : starts) {
                NavMeshPath route;
                ASSERT_TRUE(NavMesh::CalculatePath(start, p, route));
                EXPECT_EQ(route.status, NavMeshPathStatus::PathComplete) << "from " << start.x << ", " << start.z;
            }
        }
    }
}

// The normal points lie in the half opposite the player's start and the flipped ones in the
// half opposite FlipPlayerPos; in each array point 4 is the nearest to point 2 and point 5
// the nearest to point 1 (a bot that dies on 2 or 1 releases the waiting bot there).
TEST_P(ArenaLayoutTest, SpawnPointsKeepTheCatalogueLayout) {
    Open();
    const Vector3 playerStart = PositionOf("Player");
    const Vector3 flipStart = PositionOf("FlipPlayerPos");
    struct Array {
        const char* name;
        Vector3 own;    // the start whose enemies these are
        Vector3 other;
    };
    for (const Array& a : {Array{"SpawnPoints", playerStart, flipStart}, Array{"FlipSpawnPoints", flipStart, playerStart}}) {
        SCOPED_TRACE(a.name);
        Vector3 p[kPoints];
        for (int i = 0; i < kPoints; ++i) {
            p[i] = PositionOf(std::string(a.name) + "/Point" + std::to_string(i));
            EXPECT_GT(Flat(p[i], a.own), Flat(p[i], a.other)) << "point " << i << " lies on the player's side";
            EXPECT_GT(Flat(p[i], a.own), 8.0f) << "point " << i << " is too close to the player's start";
        }
        const auto nearest = [&](int from) {
            int best = -1;
            for (int i = 0; i < kPoints; ++i)
                if (i != from && (best < 0 || Flat(p[i], p[from]) < Flat(p[best], p[from]))) best = i;
            return best;
        };
        EXPECT_EQ(nearest(2), 4);
        EXPECT_EQ(nearest(1), 5);
        for (int i = 0; i < kPoints; ++i)
            for (int j = i + 1; j < kPoints; ++j) EXPECT_GT(Flat(p[i], p[j]), 1.5f) << "points " << i << " and " << j;
    }
}

class ArenaPropsTest : public ArenaLayoutTest {};

// The props differ from visit to visit in each of the three lists (ordinary levels, levels
// with the flipped view, levels above 20), and whatever a visit shows, every spawn point of
// both views and both player starts stay on one walkable mesh: no prop a group may show
// blocks a point or cuts the arena in two. Nor does any solid thing stand on the straight
// line from a player start to the spawn points of its view, so a player walking straight at
// a waiting bot is not held up on the way.
TEST_P(ArenaPropsTest, PropsDifferFromVisitToVisitAndNeverCutTheMeshOrTheWayIn) {
    Open();
    const Vector3 normalStart = PositionOf("Player");
    struct Visit {
        const char* list;
        int level;  // 5 is a flipped-view level of the catalogue
    };
    for (const Visit v : {Visit{"firstLevel", 2}, Visit{"secondLevel", 5}, Visit{"afterAllLevels", 25}}) {
        SCOPED_TRACE(v.list);
        std::set<std::string> shows;
        for (uint32_t seed = 1; seed <= 6; ++seed) {
            SystemData::saveDataToFile.lvls = v.level;
            Random::InitState(seed);
            SceneManager::LoadScene(GetParam());
            Step();
            std::string shown;
            for (const LevelIteamsManager* m : ObjectAt("Arena").GetComponentsInChildren<LevelIteamsManager>(true))
                for (const Transform* group : m->transform().children())
                    for (const Transform* prop : group->children()) shown += prop->gameObject().name + " ";
            shows.insert(shown);

            std::vector<Vector3> places{normalStart, PositionOf("FlipPlayerPos")};
            for (const char* array : {"SpawnPoints", "FlipSpawnPoints"})
                for (int i = 0; i < kPoints; ++i) places.push_back(PositionOf(std::string(array) + "/Point" + std::to_string(i)));
            for (const Vector3 p : places) {
                NavMeshHit hit;
                NavMeshPath route;
                EXPECT_TRUE(NavMesh::SamplePosition(p, 1.0f, hit) && Flat(hit.position, p) < 0.05f &&
                            NavMesh::CalculatePath(normalStart, p, route) && route.status == NavMeshPathStatus::PathComplete)
                    << "seed " << seed << ": " << p.x << ", " << p.z << " cut off";
            }
            for (const auto& [start, array] : {std::pair{normalStart, "SpawnPoints"},
                                               std::pair{PositionOf("FlipPlayerPos"), "FlipSpawnPoints"}}) {
                for (int i = 0; i < kPoints; ++i) {
                    const Vector3 p = PositionOf(std::string(array) + "/Point" + std::to_string(i));
                    const Vector3 from{start.x, 0.5f, start.z};
                    const Vector3 way{p.x - start.x, 0, p.z - start.z};
                    RaycastHit hit;
                    EXPECT_FALSE(Physics::Raycast(from, way.normalized(), hit, way.magnitude(), City(), false))
                        << "seed " << seed << ": " << (hit.collider ? hit.collider->gameObject().Path() : "")
                        << " stands between the start and " << array << "/Point" << i;
                }
            }
        }
        EXPECT_GT(shows.size(), 1u) << "every visit shows the same props";
    }
}

INSTANTIATE_TEST_SUITE_P(Arenas, ArenaLayoutTest, ::testing::Values("Parking", "Roof", "Parking1", "LongRoad"),
                         [](const auto& info) { return std::string(info.param); });
INSTANTIATE_TEST_SUITE_P(Arenas, ArenaPropsTest, ::testing::Values("Parking", "Roof", "Parking1", "LongRoad"),
                         [](const auto& info) { return std::string(info.param); });

struct WalkCase {
    const char* scene;
    const char* name;
    float x, z;          // where the player is put
    float dirX, dirZ;    // the way it walks (the finger drags that way on screen)
    float toWall;        // how far it gets before a wall stops it; 0: an open edge, it falls
};

// A fight in `scene` at level 2 with the intro passed, and the player walking by the
// joystick from a place of the arena.
class ArenaWalkTest : public ScenesTest {
protected:
    void EnterFight(const char* scene) {
        LaunchToMenu(2, 0);
        SceneManager::LoadScene(scene);
        Step();
        PassIntro();
    }
    // Puts the player at (x, z) and holds the stick pushed along (dirX, dirZ) of the
    // normal view (right on screen is +x, up is +z) until `done` holds or `seconds` pass.
    bool Walk(float x, float z, float dirX, float dirZ, float seconds, const std::function<bool()>& done) {
        ObjectAt("Player").transform().SetPosition({x, 0.05f, z});
        Physics::SyncTransforms();
        Step();
        const Vector2 press{static_cast<float>(Screen::width()) / 2, static_cast<float>(Screen::height()) / 4};
        const Vector2 held{press.x + 150 * dirX, press.y + 150 * dirZ};
        InputInjector::Press(0, press);
        Step();
        const bool reached = StepUntil([&] {
            InputInjector::Move(0, held);  // a held finger reports where it is every frame
            return done();
        }, seconds);
        InputInjector::Release(0);
        Step();
        return reached;
    }
};

class ArenaEdgeTest : public ArenaWalkTest, public ::testing::WithParamInterface<WalkCase> {};

// The player walks with the joystick from a place near a side of the arena straight at it
// for three seconds: over an open edge it falls into the arena's edge volume and the fight is
// lost at once, long before the fall reaches the scene's catch-all volume far below; a wall
// or parapet stops it on the floor where it stands.
TEST_P(ArenaEdgeTest, AnOpenEdgeTakesThePlayerAndAWallHolds) {
    const WalkCase c = GetParam();
    LogCapture log;
    EnterFight(c.scene);
    const Transform& player = ObjectAt("Player").transform();
    float lowest = 0.05f;
    const bool over = Walk(c.x, c.z, c.dirX, c.dirZ, 3.0f, [&] {
        lowest = std::min(lowest, player.position().y);
        return SceneController::Instance->IsGameOver();
    });
    if (c.toWall == 0) {
        ASSERT_TRUE(over) << "the player did not fall";
        EXPECT_GT(lowest, -6.0f) << "the fight was lost only by the catch-all volume";
        EXPECT_LT(lowest, -0.5f);
        EXPECT_GT(ComponentAt<HPController>("Player").hpCount, 0.0f) << "lost to the bots' pillows, not to the fall";
        EXPECT_TRUE(StepUntil([] { return ObjectAt("FightCanvas/LoseWindow").activeInHierarchy(); }, 4.0f));
    } else {
        EXPECT_FALSE(over);
        EXPECT_GT(lowest, -0.1f) << "the player fell";
        const Vector3 end = player.position();
        const float travelled = (end.x - c.x) * c.dirX + (end.z - c.z) * c.dirZ;
        EXPECT_NEAR(travelled, c.toWall, 0.4f) << "where the wall should stop it";
    }
    EXPECT_EQ(log.Count("ERROR: "), 0);
}

INSTANTIATE_TEST_SUITE_P(Sides, ArenaEdgeTest,
                         ::testing::Values(WalkCase{"Roof", "NorthEdge", 1, 11, 0, 1, 0},
                                           WalkCase{"Roof", "SouthEdge", 1, -10, 0, -1, 0},
                                           WalkCase{"Roof", "EastParapet", 4, -4.5f, 1, 0, 2.65f},
                                           WalkCase{"Roof", "WestParapet", -5, 1, -1, 0, 1.65f},
                                           WalkCase{"Parking", "EastWall", 9, 0, 1, 0, 2.65f},
                                           WalkCase{"LongRoad", "EastHedge", 3, 6, 1, 0, 2.05f},
                                           WalkCase{"LongRoad", "NorthEnd", 0, 21, 0, 1, 2.65f}),
                         [](const auto& info) { return std::string(info.param.scene) + info.param.name; });

struct StackCase {
    const char* scene;
    const char* stack;   // the structure's path
    size_t parts;
    float x, z, dirX, dirZ;  // where the player starts and the way it walks into the stack
};

class ArenaStackTest : public ArenaWalkTest, public ::testing::WithParamInterface<StackCase> {};

// The player walks into the arena's stack: the first touch breaks every part of it at once;
// the broken parts move to the layer "DestroyedItem", stay in the arena for a while and are
// gone within six seconds.
TEST_P(ArenaStackTest, ThePlayerWalkingIntoTheStackBreaksAllOfIt) {
    const StackCase c = GetParam();
    LogCapture log;
    EnterFight(c.scene);
    GameObject& stack = ObjectAt(c.stack);
    const std::vector<BreakeItems*> parts = stack.GetComponentsInChildren<BreakeItems>(true);
    ASSERT_EQ(parts.size(), c.parts);
    ASSERT_EQ(stack.GetComponent<BreakeStructure>()->items.size(), c.parts);
    for (const BreakeItems* p : parts) EXPECT_FALSE(p->IsDestroyed()) << p->gameObject().name << " broke before the touch";

    ASSERT_TRUE(Walk(c.x, c.z, c.dirX, c.dirZ, 3.0f, [&] {
        for (const BreakeItems* p : parts)
            if (p->IsDestroyed()) return true;
        return false;
    })) << "the player never broke a part";
    for (const BreakeItems* p : parts) EXPECT_TRUE(p->IsDestroyed()) << p->gameObject().name << " did not break with the rest";

    StepSeconds(1.0f);
    const int destroyedItem = Assets::LayerIndex("DestroyedItem");
    for (const BreakeItems* p : parts) {
        const GameObject& go = p->gameObject();
        EXPECT_EQ(go.layer, destroyedItem) << go.name;
        if (!go.activeSelf()) continue;
        EXPECT_GT(go.transform().position().y, -0.5f) << go.name << " fell off the arena";
    }
    StepSeconds(5.5f);
    for (const BreakeItems* p : parts) EXPECT_FALSE(p->gameObject().activeSelf()) << p->gameObject().name << " is still there";
    EXPECT_EQ(log.LinesAt(LogLevel::Error), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Stacks, ArenaStackTest,
                         ::testing::Values(StackCase{"Parking", "Arena/Props/Crates", 6, -8.0f, 0, -1, 0},
                                           StackCase{"Roof", "Arena/Props/Crates", 6, 4.2f, -0.6f, 1, 0},
                                           StackCase{"Parking1", "Arena/Props/Tyres", 5, -3.2f, 4.8f, -1, 0},
                                           StackCase{"LongRoad", "Arena/Props/SpareBarriers", 5, 0.6f, -18.6f, -1, 0}),
                         [](const auto& info) { return std::string(info.param.scene); });

}  // namespace
}  // namespace pb::test
