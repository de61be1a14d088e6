// Baking the navigation mesh from level colliders and querying it: which colliders count,
// walls cut out with the agent's radius, routes around obstacles, climb and slope limits,
// baking at scene load and on request, the settings file, random points that stay on the
// reachable part of the mesh, and queries on a scene without a mesh.
#include "NavigationFixture.h"

#include "platform/assets/AssetError.h"
#include "platform/core/Random.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace pb::test {
namespace {

// Builds small levels out of boxes through the fixture's helpers, gets them baked and compares
// NavMesh queries with distances worked out from the box sizes. The bake comes from a first query,
// a Bake() call or a scene load. Mesh and settings are reached through static NavMesh calls and
// outlive a single query, so new colliders or settings show up after the next bake, not before.
// Loops over cases clear the old level or rebuild the engine, so that one case does not feed the
// next. In the settings tests the assets root has to be set before the settings are first read.
class NavMeshBakeTest : public NavigationTest {};

// The closest the route comes (across, checked every 2 cm) to the box footprint
// [minX, maxX] x [minZ, maxZ]; 0 inside it.
float Clearance(const NavMeshPath& path, float minX, float maxX, float minZ, float maxZ) {
    // A path with fewer than two corners leaves this at Infinity, which passes any lower bound, so
    // callers also check the status or the number of corners.
    float closest = Mathf::Infinity;
    for (size_t i = 1; i < path.corners.size(); ++i) {
        const Vector3 a = path.corners[i - 1], b = path.corners[i];
        // Segments shorter than 2 cm would truncate to 0 steps and make the Lerp factor 0/0, hence
        // the minimum of 1. Truncation also widens the spacing a little: 0.05 long gives 2 steps
        // of 0.025.
        const int steps = std::max(1, static_cast<int>(Vector3::Distance(a, b) / 0.02f));
        for (int s = 0; s <= steps; ++s) {
            const Vector3 p = Vector3::Lerp(a, b, static_cast<float>(s) / static_cast<float>(steps));
            // At most one of the two differences is positive. For a box from -4 to 4, x = 4.5
            // gives max(-8.5, 0, 0.5) = 0.5, and a point between the sides gives 0. Height is left
            // out.
            const float dx = std::max({minX - p.x, 0.0f, p.x - maxX});
            const float dz = std::max({minZ - p.z, 0.0f, p.z - maxZ});
            closest = std::min(closest, std::sqrt(dx * dx + dz * dz));
        }
    }
    return closest;
}

TEST_F(NavMeshBakeTest, FirstQueryBakesTheFloorAndSnapsPointsOntoIt) {
    AddFloor(20);
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition({1, 1, 2}, 2.0f, hit));  // no Bake() call: the query bakes
    EXPECT_TRUE(hit.hit);
    EXPECT_TRUE(Near(hit.position, {1, 0, 2}, 0.01f)) << "not on the floor's surface";
    EXPECT_NEAR(hit.distance, 1.0f, 0.01f);

    // Near the edge the mesh keeps the agent radius (0.5) from it.
    ASSERT_TRUE(NavMesh::SamplePosition({9.9f, 0, 0}, 2.0f, hit));
    // The 20-wide floor ends at x = 10, so the mesh should end near 9.5.
    EXPECT_TRUE(ClearanceFits(10 - hit.position.x));

    // Nothing within reach: too high above, or farther than maxDistance.
    EXPECT_FALSE(NavMesh::SamplePosition({0, 5, 0}, 2.0f, hit));
    EXPECT_FALSE(hit.hit);
    // Reach counts from the mesh, not from the floor: the floor's edge at 10 is exactly 2 away,
    // but the mesh ends near 9.5, about 2.5 away.
    EXPECT_FALSE(NavMesh::SamplePosition({12, 0, 0}, 2.0f, hit));
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0.5f, 0}, 0.0f, hit));
}

TEST_F(NavMeshBakeTest, OnlyEnabledStaticSolidNavigationCollidersAreBaked) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table must not capture anything; what
        // they need comes in through the floor argument.
        void (*change)(BoxCollider& floor);
        bool baked;
    };
    const Case cases[] = {
        {"plain static floor", [](BoxCollider&) {}, true},
        {"not marked navigationStatic", [](BoxCollider& f) { f.navigationStatic = false; }, false},
        {"a trigger", [](BoxCollider& f) { f.SetTrigger(true); }, false},
        {"collider disabled", [](BoxCollider& f) { f.SetEnabled(false); }, false},
        {"object inactive", [](BoxCollider& f) { f.gameObject().SetActive(false); }, false},
        {"parent inactive",
         [](BoxCollider& f) {
             // The floor is attached first and the parent switched off afterwards, so the floor's
             // own active flag is never touched.
             GameObject& parent = GameObject::Create("Off");
             f.transform().SetParent(&parent.transform());
             parent.SetActive(false);
         },
         false},
        {"a body on the object", [](BoxCollider& f) { f.gameObject().AddComponent<Rigidbody>().isKinematic = true; }, false},
        {"a body on the parent",
         [](BoxCollider& f) {
             GameObject& parent = GameObject::Create("Body");
             // A kinematic body is enough to keep the floor out of the bake, even when it sits on
             // an ancestor and not on the collider's object.
             parent.AddComponent<Rigidbody>().isKinematic = true;
             f.transform().SetParent(&parent.transform());
         },
         false},
        {"child of a plain object",
         [](BoxCollider& f) { f.transform().SetParent(&GameObject::Create("Group").transform()); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoxCollider& floor = AddFloor(10);
        c.change(floor);
        // The floor is the only level geometry here, so the result of Bake() tells directly
        // whether this collider counted.
        EXPECT_EQ(NavMesh::Bake(), c.baked);
        EXPECT_EQ(NavMesh::HasMesh(), c.baked);
        NavMeshHit hit;
        EXPECT_EQ(NavMesh::SamplePosition({0, 0, 0}, 1.0f, hit), c.baked);
        // Some cases put the floor under a new parent, so the root is destroyed to take both away.
        // A plain floor left over would bake in the next case and turn an expected false into
        // true.
        Object::Destroy(floor.transform().root().gameObject());
        Step();
    }
}

TEST_F(NavMeshBakeTest, WallIsCutOutWithTheAgentRadiusAndRoutesGoAroundIt) {
    AddFloor(20);
    AddBox("Wall", {0, 1, 0}, {8, 2, 1});  // x -4..4, z -0.5..0.5

    NavMeshHit hit;
    // Inside the wall there is no mesh: the nearest floor is radius 0.5 beyond its face.
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, 0.6f, hit));
    // The 0.1 offset breaks the tie between the two sides of the wall. The mesh starts near z = 1
    // and z = -1, so the +z side is 0.9 away and the other 1.1; both are within 1.5.
    ASSERT_TRUE(NavMesh::SamplePosition({0, 0, 0.1f}, 1.5f, hit));
    EXPECT_TRUE(ClearanceFits(hit.position.z - 0.5f));
    EXPECT_NEAR(hit.position.y, 0.0f, 0.01f);

    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({0, 0, -5}, {0, 0, 5}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    // Start, end and at least one turn; two corners would mean a straight line through the wall.
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_TRUE(Near(path.corners.front(), {0, 0, -5}, 0.15f));
    EXPECT_TRUE(Near(path.corners.back(), {0, 0, 5}, 0.15f));
    // Round an end of the wall, keeping (about) the radius from it.
    EXPECT_GE(Clearance(path, -4, 4, -0.5f, 0.5f), 0.4f);
    // The shortest detour through a single point 0.5 beyond the wall's end, (4.5, 0): 2 *
    // sqrt(20.25 + 25), about 13.45. Rounding the corners of the cut-out at z = -1 and z = 1 takes
    // about 14.04, which the upper margin allows. The straight line would be 10.
    const float around = 2 * std::sqrt(4.5f * 4.5f + 5 * 5.0f);
    EXPECT_GT(path.Length(), around - 0.3f);
    EXPECT_LT(path.Length(), around + 1.0f);

    // A straight walk along the mesh stops at the wall's cut-out.
    EXPECT_TRUE(NavMesh::Raycast({0, 0, -5}, {0, 0, 5}, hit));
    EXPECT_TRUE(hit.hit);
    // The walk runs towards +z and should stop near z = -1, so the clearance is about 0.5, the
    // distance about 4, and the normal points back at the start.
    EXPECT_TRUE(ClearanceFits(-0.5f - hit.position.z));
    EXPECT_NEAR(hit.normal.z, -1.0f, 0.05f);
    EXPECT_NEAR(hit.distance, 5 + hit.position.z, 1e-3f);
    // Past the end of the wall the way is free.
    EXPECT_FALSE(NavMesh::Raycast({-7, 0, -5}, {-7, 0, 5}, hit));
    // An unblocked walk returns false but still fills in the position, with the end of the walk.
    EXPECT_FALSE(hit.hit);
    EXPECT_TRUE(Near(hit.position, {-7, 0, 5}, 0.15f));
}

// Both ways of cutting the walkable area into regions give a mesh that keeps the radius from
// walls and obstacles and routes round them; an arena of boxes gives them different polygons.
TEST_F(NavMeshBakeTest, WatershedAndMonotoneRegionsBothBakeTheArena) {
    struct Case {
        const char* name;
        NavMeshSettings::Partition partition;
    };
    const Case cases[] = {
        {"watershed", NavMeshSettings::Partition::Watershed},
        {"monotone", NavMeshSettings::Partition::Monotone},
    };
    int polygons[2] = {0, 0};
    for (size_t i = 0; i < 2; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        engine.reset();
        engine = StartEngine();
        NavMeshSettings s = NavMesh::Settings();
        s.partition = c.partition;
        s.minRegionArea = 2.56f;
        NavMesh::SetSettings(s);
        AddFloor(20);
        AddBox("Wall", {0, 1, 0}, {8, 2, 1});  // x -4..4, z -0.5..0.5
        for (float x : {-7.0f, 7.0f})
            for (float z : {-7.0f, 7.0f}) AddBox("Pillar", {x, 1, z}, {2, 2, 2});
        ASSERT_TRUE(NavMesh::Bake());
        polygons[i] = NavigationWorld::Get().PolygonCount();

        NavMeshHit hit;
        EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, 0.6f, hit)) << "mesh inside the wall";
        EXPECT_FALSE(NavMesh::SamplePosition({7, 0, 7}, 1.2f, hit)) << "mesh inside a pillar";
        ASSERT_TRUE(NavMesh::SamplePosition({0, 0, 0.1f}, 1.5f, hit));
        EXPECT_TRUE(ClearanceFits(hit.position.z - 0.5f));
        for (Vector3 p : {Vector3{-9, 0, 0}, Vector3{0, 0, 9}, Vector3{4.5f, 0, -4.5f}}) {
            ASSERT_TRUE(NavMesh::SamplePosition(p, 0.5f, hit)) << Str(p) << " is open floor";
            EXPECT_NEAR(hit.position.y, 0.0f, 0.01f);
        }

        NavMeshPath path;
        ASSERT_TRUE(NavMesh::CalculatePath({0, 0, -5}, {0, 0, 5}, path));
        EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
        EXPECT_GE(Clearance(path, -4, 4, -0.5f, 0.5f), 0.4f);
        const float around = 2 * std::sqrt(4.5f * 4.5f + 5 * 5.0f);
        EXPECT_GT(path.Length(), around - 0.3f);
        EXPECT_LT(path.Length(), around + 1.0f);
        // Between two pillars, past the wall's end: 4 units free, one straight walk.
        ASSERT_TRUE(NavMesh::CalculatePath({-7, 0, -4}, {-7, 0, 4}, path));
        EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
        EXPECT_NEAR(path.Length(), 8.0f, 0.2f);
    }
    EXPECT_GT(polygons[0], 0);
    EXPECT_NE(polygons[0], polygons[1]) << "the partition setting did not reach the bake";
}

TEST_F(NavMeshBakeTest, ClimbAndSlopeLimitsDecideWhatIsReachable) {
    struct StepCase {
        float height;
        bool reachable;
    };
    // Default climb 0.4.
    for (StepCase s : {StepCase{0.3f, true}, StepCase{0.8f, false}}) {
        SCOPED_TRACE(s.height);
        BoxCollider& floor = AddFloor(20);
        // Centred at half its height, so the block stands on the floor at y = 0 and its top is at
        // s.height. It covers x 3..7 and z -2..2.
        BoxCollider& block = AddBox("Block", {5, s.height / 2, 0}, {4, s.height, 4});
        ASSERT_TRUE(NavMesh::Bake());
        NavMeshPath path;
        // True is expected for the unreachable block as well: a partial path still counts as a
        // result, and the status tells the two apart.
        ASSERT_TRUE(NavMesh::CalculatePath({-5, 0, 0}, {5, s.height, 0}, path));
        EXPECT_EQ(path.status, s.reachable ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathPartial);
        // Compares two booleans: the last corner must be at the height of the top exactly when the
        // block can be climbed. For 0.8 the partial path has to end at some other height.
        EXPECT_EQ(std::fabs(path.corners.back().y - s.height) < 0.01f, s.reachable) << Str(path.corners.back());
        Object::Destroy(floor.gameObject());
        Object::Destroy(block.gameObject());
        Step();
    }

    // A ramp mesh: walkable up to 45 degrees.
    for (float degrees : {20.0f, 60.0f}) {
        SCOPED_TRACE(degrees);
        GameObject& go = GameObject::Create("Ramp");
        go.transform().SetEulerAngles({-degrees, 0, 0});  // the far edge (+z) goes up
        auto& ramp = go.AddComponent<MeshCollider>();
        ramp.navigationStatic = true;
        // The triangles are wound so that the cross product of their edges points up, (0, 36, 0)
        // before the rotation. Reversing the index order would turn it down.
        ramp.vertices = {{-3, 0, -3}, {-3, 0, 3}, {3, 0, 3}, {3, 0, -3}};
        ramp.triangles = {0, 1, 2, 0, 2, 3};
        const bool walkable = degrees <= 45;
        // The ramp is the only geometry left, so Bake() succeeds only if its slope is accepted.
        // This depends on the floors and blocks of the loop above being gone.
        EXPECT_EQ(NavMesh::Bake(), walkable);
        Object::Destroy(go);
        Step();
    }
}

TEST_F(NavMeshBakeTest, SceneLoadBakesTheNewScene) {
    NavMeshAgent* agent = nullptr;
    // The callback fills in the scene and sets agent by reference before SwitchScene returns. The
    // bake has to come after the callback, since the floor does not exist earlier.
    engine->SwitchScene("Arena", [&](Scene&) {
        AddFloor(10);
        agent = &AddAgent("Walker", {1, 0, 1});
    });
    // Baked by the load itself, before any frame: the agent is already on the mesh.
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_TRUE(NavMesh::HasMesh());

    // A scene without level geometry leaves no mesh behind.
    engine->SwitchScene("Menu", [&](Scene&) { GameObject::Create("Canvas"); });
    EXPECT_FALSE(NavMesh::HasMesh());
}

// A scene load's bake is reported (time, what it baked, the scene) and logged at info level
// when it builds; the same arena loaded again takes the earlier mesh and a scene without
// level geometry bakes nothing, and neither is an info line.
TEST_F(NavMeshBakeTest, SceneLoadReportsItsBakeAndLogsOnlyABuild) {
    LogCapture log;
    auto arena = [&](Scene&) {
        AddFloor(10);
        AddBox("Pillar", {0, 1, 0}, {2, 2, 2});
        AddBox("Decor", {3, 1, 3}, {1, 1, 1}, false);
    };
    NavigationWorld& world = NavigationWorld::Get();
    engine->SwitchScene("Arena", arena);
    const NavigationWorld::BakeReport first = world.LastBake();
    EXPECT_EQ(first.scene, "Arena");
    EXPECT_EQ(first.colliders, 2);
    EXPECT_EQ(first.triangles, 24);
    EXPECT_GT(first.polygons, 0);
    EXPECT_EQ(first.polygons, world.PolygonCount());
    EXPECT_FALSE(first.reused);
    EXPECT_GT(first.milliseconds, 0.0);
    ASSERT_EQ(log.Count("Navigation mesh of scene 'Arena': " + std::to_string(first.polygons) +
                        " polygons from 2 colliders (24 triangles) in "),
              1)
        << (log.Lines().empty() ? "no line" : log.Lines().back());
    EXPECT_EQ(log.Count(" ms"), 1);

    engine->SwitchScene("Arena", arena);
    EXPECT_TRUE(world.LastBake().reused);
    EXPECT_EQ(world.LastBake().polygons, first.polygons);
    engine->SwitchScene("Menu", [&](Scene&) { GameObject::Create("Canvas"); });
    EXPECT_EQ(world.LastBake().scene, "Menu");
    EXPECT_EQ(world.LastBake().colliders, 0);
    EXPECT_EQ(world.LastBake().polygons, 0);
    EXPECT_EQ(log.Count("Navigation mesh"), 1);

    // A bake on request belongs to no scene load.
    AddFloor(10);
    ASSERT_TRUE(NavMesh::Bake());
    EXPECT_EQ(world.LastBake().scene, "");
    EXPECT_EQ(log.Count("Navigation mesh: "), 1);
}

TEST_F(NavMeshBakeTest, SceneFileWithNavigationCollidersAndAgentsIsBakedOnLoad) {
    // The floor box is 1 high and centred at y = -0.5, so its top is at 0. Decor has the same size
    // and component as Pillar but no navigationStatic, which is what the last two checks tell
    // apart.
    LoadSceneText(R"({"objects": [
        {"name": "Floor", "position": [0, -0.5, 0],
         "components": [{"type": "BoxCollider", "size": [12, 1, 12], "navigationStatic": true}]},
        {"name": "Pillar", "position": [0, 1, 0],
         "components": [{"type": "BoxCollider", "size": [2, 2, 2], "navigationStatic": true}]},
        {"name": "Decor", "position": [3, 1, 3],
         "components": [{"type": "BoxCollider", "size": [2, 2, 2]}]},
        {"name": "Bot", "position": [0, 0, -4],
         "components": [{"type": "NavMeshAgent", "speed": 5, "stoppingDistance": 0.5}]}
    ]})");
    Scene& scene = engine->ActiveScene();
    auto* agent = scene.FindRoot("Bot")->GetComponent<NavMeshAgent>();
    ASSERT_NE(agent, nullptr);
    EXPECT_EQ(agent->speed, 5.0f);
    EXPECT_EQ(agent->stoppingDistance, 0.5f);
    EXPECT_TRUE(agent->isOnNavMesh());
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, 0.5f, hit));  // the pillar is cut out
    EXPECT_TRUE(NavMesh::SamplePosition({3, 0, 3}, 0.1f, hit));   // the decor box is not level geometry
}

TEST_F(NavMeshBakeTest, BakeOnRequestPicksUpGeometryAddedLater) {
    AddFloor(20);
    NavMeshPath path;
    // This query bakes the bare floor, so a mesh already exists when the wall is added.
    ASSERT_TRUE(NavMesh::CalculatePath({0, 0, -5}, {0, 0, 5}, path));
    EXPECT_EQ(path.corners.size(), 2u);  // straight across

    AddBox("Wall", {0, 1, 0}, {8, 2, 1});
    ASSERT_TRUE(NavMesh::CalculatePath({0, 0, -5}, {0, 0, 5}, path));
    EXPECT_EQ(path.corners.size(), 2u) << "the mesh changed without a bake";

    ASSERT_TRUE(NavMesh::Bake());
    ASSERT_TRUE(NavMesh::CalculatePath({0, 0, -5}, {0, 0, 5}, path));
    EXPECT_GE(path.corners.size(), 3u);
    EXPECT_GE(Clearance(path, -4, 4, -0.5f, 0.5f), 0.4f);
}

TEST_F(NavMeshBakeTest, RandomPointsStayWithinTheRadiusOnTheReachableMesh) {
    AddFloor(20);
    // A closed pen: floor inside (x 3..7, z -2..2) that no agent outside can reach.
    AddBox("PenW", {3, 1, 0}, {0.4f, 2, 4.4f});
    // The walls are 4.4 long on a 4-wide square, so they overlap at the corners and leave no gap.
    AddBox("PenE", {7, 1, 0}, {0.4f, 2, 4.4f});
    AddBox("PenS", {5, 1, -2}, {4.4f, 2, 0.4f});
    AddBox("PenN", {5, 1, 2}, {4.4f, 2, 0.4f});
    NavMeshHit hit;
    // Without mesh inside the pen, the check below that no point lands there would pass for the
    // wrong reason.
    ASSERT_TRUE(NavMesh::SamplePosition({5, 0, 0}, 0.1f, hit)) << "the pen has mesh inside";

    Random::InitState(7);
    // The circle reaches x = 6 and so overlaps the pen; draws that ignored reachability could land
    // inside it.
    const Vector3 center{1, 0, 0};
    const float radius = 5;
    float spread = 0;
    Vector3 first{};
    for (int i = 0; i < 200; ++i) {
        Vector3 p;
        ASSERT_TRUE(NavMesh::RandomPointAround(center, radius, p)) << "draw " << i;
        EXPECT_LE(FlatDistance(p, center), radius + 1e-4f) << Str(p);
        EXPECT_TRUE(NavMesh::SamplePosition(p, 0.05f, hit)) << Str(p) << " is not on the mesh";
        // The bounds are the inner faces of the pen's walls: 3 + 0.2, 7 - 0.2 and 2 - 0.2.
        EXPECT_FALSE(p.x > 3.2f && p.x < 6.8f && std::fabs(p.z) < 1.8f) << Str(p) << " is inside the pen";
        // Kept both as the reference for the spread and for the repeat with the same seed.
        if (i == 0) first = p;
        spread = std::max(spread, FlatDistance(p, first));
    }
    EXPECT_GT(spread, radius) << "the points do not spread over the circle";

    // The same seed gives the same points.
    Random::InitState(7);
    // No other draw may come between the reseeding and this one, because first was draw 0 after
    // the same seed.
    Vector3 again;
    ASSERT_TRUE(NavMesh::RandomPointAround(center, radius, again));
    EXPECT_EQ(again, first);
}

TEST_F(NavMeshBakeTest, QueriesWithoutAMeshFail) {
    GameObject::Create("Nothing");
    EXPECT_FALSE(NavMesh::Bake());
    EXPECT_FALSE(NavMesh::HasMesh());
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, 10.0f, hit));
    NavMeshPath path;
    // A leftover corner, to show that a failed CalculatePath clears the path it was given.
    path.corners.push_back({1, 2, 3});
    EXPECT_FALSE(NavMesh::CalculatePath({0, 0, 0}, {1, 0, 0}, path));
    EXPECT_TRUE(path.corners.empty());
    EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
    Vector3 p;
    EXPECT_FALSE(NavMesh::RandomPointAround({0, 0, 0}, 5, p));
    // Raycast answers whether the way is blocked, so without a mesh it returns true where the
    // other queries return false.
    EXPECT_TRUE(NavMesh::Raycast({0, 0, 0}, {5, 0, 0}, hit));  // blocked at once
    EXPECT_EQ(hit.distance, 0.0f);
}

// ------------------------------------------------------------------------------ settings

class NavMeshSettingsTest : public NavigationTest {
protected:
    // An assets folder with the given navigation.json (none when empty), and a new engine
    // on it: the navigation module reads the settings when the engine starts.
    void UseAssets(const std::string& navigationJson) {
        if (!navigationJson.empty()) std::ofstream(dir.path() / "navigation.json") << navigationJson;
        Assets::SetRoot(dir.path());
        engine.reset();
        engine = StartEngine();
    }
    // Where the mesh ends near the +x edge of a 20-wide floor.
    float EdgeX() {
        AddFloor(20);
        NavMeshHit hit;
        EXPECT_TRUE(NavMesh::SamplePosition({9.9f, 0, 0}, 3.0f, hit));
        return hit.position.x;
    }
    TempDir dir;
};

TEST_F(NavMeshSettingsTest, AgentRadiusFromTheSettingsFile) {
    UseAssets(R"({"agentRadius": 1.0, "cellSize": 0.1})");
    EXPECT_EQ(NavMesh::Settings().agentRadius, 1.0f);
    EXPECT_EQ(NavMesh::Settings().agentHeight, 2.0f);  // not in the file: the default
    // Radius and cell size are passed because this file changes both; the mesh should end near x =
    // 9.
    EXPECT_TRUE(ClearanceFits(10 - EdgeX(), 1.0f, 0.1f));
}

TEST_F(NavMeshSettingsTest, RegionsAndAvoidanceFromTheSettingsFile) {
    UseAssets(R"({"partition": "Watershed", "mergeRegionArea": 4, "avoidance": "Standard"})");
    const NavMeshSettings& s = NavMesh::Settings();
    EXPECT_EQ(s.partition, NavMeshSettings::Partition::Watershed);
    EXPECT_EQ(s.mergeRegionArea, 4.0f);
    EXPECT_EQ(s.avoidance, NavMeshSettings::Avoidance::Standard);
    EXPECT_TRUE(ClearanceFits(10 - EdgeX()));
}

TEST_F(NavMeshSettingsTest, NoSettingsFileGivesTheDefaults) {
    UseAssets("");
    EXPECT_EQ(NavMesh::Settings().agentRadius, 0.5f);
    // The game's bake and crowd: monotone regions, light avoidance.
    EXPECT_EQ(NavMesh::Settings().partition, NavMeshSettings::Partition::Monotone);
    EXPECT_EQ(NavMesh::Settings().avoidance, NavMeshSettings::Avoidance::Light);
    EXPECT_TRUE(ClearanceFits(10 - EdgeX()));
}

TEST_F(NavMeshSettingsTest, BrokenSettingsFileIsReportedAndTheDefaultsUsed) {
    struct Case {
        const char* json;
        const char* mentions;
    };
    const Case cases[] = {
        {R"({"agentRadius": -1})", "agentRadius"},
        {R"({"agentRadus": 1})", "agentRadus"},
        {R"({"maxAgents": 0})", "maxAgents"},
        {R"({"agentMaxSlope": 120})", "agentMaxSlope"},
        {R"({"cellSize": "big"})", "cellSize"},
        {R"({"partition": "Voronoi"})", "partition"},
        {R"({"partition": 5})", "partition"},
        {R"({"avoidance": "Best"})", "avoidance"},
        {R"({"mergeRegionArea": -1})", "mergeRegionArea"},
        {"not json", "navigation.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        LogCapture log;
        UseAssets(c.json);
        const NavMeshSettings& s = NavMesh::Settings();
        EXPECT_EQ(s.agentRadius, 0.5f);
        EXPECT_EQ(s.maxAgents, 128);
        ASSERT_EQ(log.Count("navigation.json"), 1) << "the error names the file";
        EXPECT_EQ(log.Count(c.mentions), 1);
    }
}

TEST_F(NavMeshSettingsTest, SettingsChangedInCodeApplyAtTheNextBake) {
    UseAssets("");
    // Also bakes the mesh with the default radius, which the query after SetSettings must still
    // see.
    const float before = EdgeX();
    NavMeshSettings s = NavMesh::Settings();
    s.agentRadius = 2.0f;
    NavMesh::SetSettings(s);
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition({9.9f, 0, 0}, 3.0f, hit));
    EXPECT_EQ(hit.position.x, before) << "no bake yet";
    ASSERT_TRUE(NavMesh::Bake());
    ASSERT_TRUE(NavMesh::SamplePosition({9.9f, 0, 0}, 3.0f, hit));
    // With radius 2 the mesh ends near x = 8, about 1.9 from the probe at 9.9 and so within its
    // reach of 3.
    EXPECT_TRUE(ClearanceFits(10 - hit.position.x, 2.0f));

    s.cellSize = 0;
    EXPECT_THROW(NavMesh::SetSettings(s), AssetError);
    // The rejected settings must leave the stored ones as they were, here the default cell size.
    EXPECT_EQ(NavMesh::Settings().cellSize, 0.2f);
}

}  // namespace
}  // namespace pb::test
