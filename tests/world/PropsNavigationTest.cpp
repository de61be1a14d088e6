// The arena's navigation mesh is baked once the scene has been created, after the props
// manager: an obstacle hidden by its group leaves the mesh open where it stood.
#include "world/PropsTest.h"

#include "platform/navigation/NavMeshHit.h"
#include "platform/navigation/NavigationWorld.h"

#include <string>

namespace pb::test {
namespace {

class PropsNavigationTest : public PropsTest, public ::testing::WithParamInterface<bool> {};

// A 20 x 20 floor with a 4 x 1 x 4 bench in the middle, both navigation geometry; the bench's
// group hides it or keeps it. A straight walk across the middle is blocked only by a bench
// that is there. The manager sits before and after the bench in the scene.
TEST_P(PropsNavigationTest, AHiddenObstacleIsNotInTheMesh) {
    for (const bool hidden : {true, false}) {
        const std::string manager = std::string(R"({"name": "Props", "components": [{"type": "LevelIteamsManager",
            "firstLevel": [{"countRange": [)") + (hidden ? "0, 0" : "1, 1") + R"(], "objects": ["Bench"]}]}]})";
        const std::string bench = R"({"name": "Bench", "layer": "City", "position": [0, 0.5, 0], "components": [
            {"type": "BoxCollider", "size": [4, 1, 4], "navigationStatic": true}]})";
        const std::string floor = R"({"name": "Floor", "layer": "City", "position": [0, -0.5, 0], "components": [
            {"type": "BoxCollider", "size": [20, 1, 20], "navigationStatic": true}]})";
        LoadArena(floor + "," + (GetParam() ? manager + "," + bench : bench + "," + manager));
        Step();
        NavigationWorld& nav = NavigationWorld::Get();
        ASSERT_TRUE(nav.HasMesh());
        NavMeshHit hit;
        EXPECT_EQ(nav.Raycast({-6, 0, 0}, {6, 0, 0}, hit), !hidden) << (hidden ? "hidden" : "kept");
        NavMeshHit onSpot;
        const bool onMesh = nav.SamplePosition({0, 0, 0}, 0.3f, onSpot);
        EXPECT_EQ(onMesh, hidden) << (hidden ? "hidden" : "kept") << ": where the bench stands";
        EXPECT_EQ(FindObject("Bench") == nullptr, hidden);
    }
}

INSTANTIATE_TEST_SUITE_P(Order, PropsNavigationTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "ManagerFirst" : "ManagerLast"); });

}  // namespace
}  // namespace pb::test
