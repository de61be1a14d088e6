// The rest of the city: the start position by the saved target (entry 0 for a target that
// is no city location) with time set running again; townsfolk wandering on a circle of 10
// around their start at height 0, one leg every 3 s, stopping for good once their agent is
// off; and the load-time checks of the city's data: one message naming the file, the
// object and the field, and no scene.
#include "CityTest.h"

#include "platform/assets/AssetError.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/navigation/NavMeshAgent.h"
#include "world/CityMovement.h"
#include "world/CityStartPos.h"

#include <cmath>

namespace pb::test {
namespace {

// Most tests here write a small scene as JSON text, load it, step frames and read the results from
// the live components. Rule checks go to SceneLoader::BuildScene directly and catch the
// AssetError, so no scene has to run. The final test takes a refused scene through SceneManager,
// where the error shows up as a log line instead of an exception.
class CityDataTest : public CityTest {
protected:
    // Nine positions (i, 0, 10 i) and angles (0, 10 i, 0).
    static std::string StartPosJson(size_t positions = 9, size_t angles = 9) {
        std::string p, a;
        // The separator goes before every entry but the first, so a count of 0 gives an empty
        // array that still parses. Entry 2 sits at x 2, z 20, and its angle below is yaw 20, so a
        // wrong index shows in both checks.
        for (size_t i = 0; i < positions; ++i) p += (i ? ", " : "") + std::string("[") + Vec({float(i), 0, 10.0f * float(i)}) + "]";
        for (size_t i = 0; i < angles; ++i) a += (i ? ", " : "") + std::string("[") + Vec({0, 10.0f * float(i), 0}) + "]";
        return R"({"name": "Start", "components": [{"type": "CityStartPos", "positions": [)" + p + R"(], "angles": [)" + a +
               "]}]}";
    }
};

TEST_F(CityDataTest, StartPositionFollowsTheSavedTargetAndFallsBackToEntryZero) {
    struct Case {
        const char* target;
        int entry;
    };
    // "Parking" is entry 0 in its own right, so only "Ring" and "Basketball2" prove the lookup.
    // "ring" falls back to 0 because the match is case-sensitive.
    const Case cases[] = {{"Parking", 0}, {"Ring", 2}, {"Basketball2", 8}, {"LongRoad", 0}, {"", 0}, {"ring", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        SystemData::saveDataToFile.sceneName = c.target;
        // A scale other than 1 beforehand makes the final check prove that the scene's start
        // resets it.
        Time::SetTimeScale(0.4f);
        LoadSceneText(R"({"objects": [)" + StartPosJson() + "]}", "City");
        Step();
        const Transform& t = ObjectAt("Start").transform();
        EXPECT_NEAR(Vector3::Distance(t.position(), {float(c.entry), 0, 10.0f * float(c.entry)}), 0, 1e-4f);
        // DeltaAngle compares around the circle, so an angle reported 360 degrees off still
        // matches.
        EXPECT_NEAR(Mathf::DeltaAngle(t.eulerAngles().y, 10.0f * float(c.entry)), 0, 1e-3f);
        EXPECT_EQ(Time::timeScale(), 1.0f);
    }
}

TEST_F(CityDataTest, TownsfolkWanderOnACircleAroundTheirStartUntilTheirAgentIsOff) {
    // A fixed seed makes the wander goals the same on every run.
    Random::InitState(7);
    // The ground box is 1 high and centred at -0.5, so its top lies at height 0. It reaches 30
    // each way, which holds the whole circle around (3, -2): x -7 to 13, z -12 to 8.
    LoadSceneText(R"({"objects": [
        {"name": "Ground", "position": [0, -0.5, 0], "components": [
            {"type": "BoxCollider", "size": [60, 1, 60], "navigationStatic": true}]},
        {"name": "Walker", "position": [3, 0, -2], "components": [
            {"type": "NavMeshAgent", "speed": 2}, {"type": "CityMovement"}]}]})",
                  "City");
    Step();
    auto& folk = ComponentAt<CityMovement>("Walker");
    EXPECT_EQ(folk.StPos(), Vector3(3, 0, -2));
    ASSERT_EQ(folk.Legs(), 1);
    std::vector<Vector3> goals{folk.LookObj()};
    std::vector<int> legStarts{0};
    // Legs begin at about frames 0, 180, 360 and 540, and the fifth not before 720, so 560 frames
    // see exactly four.
    for (int frame = 1; frame <= 560; ++frame) {
        Step();
        // Legs() is a running count, so exceeding the number of recorded goals means a new leg
        // began in this frame.
        if (folk.Legs() > static_cast<int>(goals.size())) {
            goals.push_back(folk.LookObj());
            legStarts.push_back(frame);
        }
    }
    ASSERT_EQ(goals.size(), 4u);
    for (size_t i = 1; i < legStarts.size(); ++i) {
        // 3 s of 1/60 s frames; the sum of the deltas may fall a hair short of 3 at the 180th.
        const int frames = legStarts[i] - legStarts[i - 1];
        EXPECT_TRUE(frames == 180 || frames == 181) << "leg " << i << " lasted " << frames << " frames";
    }
    for (const Vector3 g : goals) {
        EXPECT_EQ(g.y, 0.0f);
        // The start is (3, -2), hence minus 3 and plus 2.
        EXPECT_NEAR(std::hypot(g.x - 3, g.z + 2), CityMovement::kRadius, 1e-3f);
    }
    EXPECT_NE(goals[0], goals[1]);
    EXPECT_GT(Vector3::Distance(ObjectAt("Walker").transform().position(), {3, 0, -2}), 1.0f) << "it walks";

    // Switched off in the middle of a leg: that leg's 3 s end, and no new leg starts.
    while (folk.Legs() < 5) Step();
    // 90 frames are 1.5 s, half a leg. The 200 frames after the switch-off outlast the other half,
    // so a sixth leg would show in the count.
    Step(90);
    ComponentAt<NavMeshAgent>("Walker").SetEnabled(false);
    Step(200);
    EXPECT_EQ(folk.Legs(), 5);
}

TEST_F(CityDataTest, CityDataThatBreaksARuleIsRefusedWithOneMessage) {
    const std::string zones = R"(
        {"name": "Zones", "children": [{"name": "Parking"}, {"name": "SwimmingPool"}]},
        {"name": "Smiles", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
            {"name": "S0", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
            {"name": "S1", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]},
        {"name": "ArrowMesh", "components": [{"type": "MeshRenderer", "mesh": "cube"}]})";
    // Both lists are raw JSON fragments, quotes and commas included, and an empty string gives an
    // empty array. The shared objects come along in front so that the paths in the lists have
    // something to name.
    auto hint = [&](const std::string& zoneList, const std::string& smileList, bool arrow = true) {
        return zones + R"(, {"name": "Arrow", "components": [{"type": "Hint", "zones": [)" + zoneList + R"(], "smiles": [)" +
               smileList + "]" + (arrow ? R"(, "renderer": "ArrowMesh")" : "") + "}]}";
    };
    struct Case {
        const char* what;
        std::string objects;
        const char* where;  // object path: Component.field
    };
    // Each case breaks one rule and keeps the rest intact. "Smiles/S1" exists and both lists have
    // two entries, so only its name is wrong, and the index in the expected path counts from 0.
    const Case cases[] = {
        {"location past the table", PortalJson({.location = 7, .zoom = ""}), "Enemy_01Portal: Teleport.location"},
        {"negative location", PortalJson({.location = -1, .zoom = ""}), "Enemy_01Portal: Teleport.location"},
        {"name shorter than an enemy name", PortalJson({.name = "Enemy_1", .zoom = ""}), "Enemy_1: Teleport.name"},
        {"eight positions", StartPosJson(8, 9), "Start: CityStartPos.positions"},
        {"no angles", StartPosJson(9, 0), "Start: CityStartPos.angles"},
        {"a picture short", hint(R"("Zones/Parking", "Zones/SwimmingPool")", R"("Smiles/S0")"), "Arrow: Hint.smiles"},
        {"a marker named like no location", hint(R"("Zones/Parking", "Smiles/S1")", R"("Smiles/S0", "Smiles/S1")"),
         "Arrow: Hint.zones[1]"},
        {"no markers", hint("", ""), "Arrow: Hint.zones"},
        {"no arrow mesh", hint(R"("Zones/Parking")", R"("Smiles/S0")", false), "Arrow: Hint.renderer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Json doc = Json::parse(R"({"objects": [)" + c.objects + "]}");
        try {
            SceneLoader::BuildScene(doc, "City.json");
            ADD_FAILURE() << "accepted";
        } catch (const AssetError& e) {
            // The closing colon pins the whole field: "Hint.zones:" does not match a message about
            // "Hint.zones[1]:".
            EXPECT_NE(std::string(e.what()).find(std::string("City.json: ") + c.where + ":"), std::string::npos) << e.what();
        }
    }
    // A minimal good scene of each kind passes.
    for (const std::string& good : {PortalJson({.name = "Enemy_01", .location = 6, .zoom = ""}), StartPosJson(),
                                    hint(R"("Zones/Parking", "Zones/SwimmingPool")", R"("Smiles/S0", "Smiles/S0")")}) {
        // Declared outside the macro so the roots can be disposed of afterwards; if the build
        // throws, the list stays empty and the loop does nothing. Location 6 passes here while 7
        // is refused above, which fixes the upper limit.
        std::vector<GameObject*> roots;
        EXPECT_NO_THROW(roots = SceneLoader::BuildScene(Json::parse(R"({"objects": [)" + good + "]}"), "City.json")) << good;
        for (GameObject* go : roots) Cloner::DeleteDetached(*go);
    }
}

TEST_F(CityDataTest, ARefusedCitySceneLeavesTheRunningSceneAndSaysWhyOnce) {
    LoadSceneText(R"({"objects": [{"name": "Menu"}]})", "MainMenu");
    // Capturing starts after the menu has loaded, so the count covers only the refused load.
    LogCapture log;
    SceneManager::LoadScene("BadCity");  // a portal at location 9 (fixtures/scenes/BadCity.json)
    Step();
    EXPECT_EQ(SceneManager::ActiveSceneName(), "MainMenu");
    const std::vector<std::string> errors = log.LinesAt(LogLevel::Error);
    // This must stop the test on failure, since the next lines read errors[0].
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Scene 'BadCity' not loaded"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("Portals/Enemy_02Pool: Teleport.location: 9 is no location"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace pb::test
