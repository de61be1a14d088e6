// The intro scene of a location: it loads the fight scene in the background, places the
// camera once for a pivot at yaw 0, turns the pivot 2.5 degrees per frame while its yaw is
// inside the bounds, and then lets the fight scene replace the intro.
#include "CameraTest.h"

#include "camera/CameraController.h"
#include "camera/VisualCameraRotation.h"
#include "platform/core/Log.h"

#include <vector>

namespace pb::test {
namespace {

class VisualCameraRotationTest : public CameraTest {};

struct TurnCase {
    float startYaw;
    float minLocalY, maxLocalY;
    int turns;  // frames that turn the pivot
};

class IntroTurn : public VisualCameraRotationTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(IntroTurn, TurnsWhileInsideTheBoundsThenHandsOverToTheFightScene) {
    const TurnCase& c = GetParam();
    SceneManager::LoadScene("ParkingVisual");
    ASSERT_EQ(SceneManager::ActiveSceneName(), "ParkingVisual");
    auto& intro = ComponentAt<VisualCameraRotation>("Intro");
    intro.minLocalY = c.minLocalY;
    intro.maxLocalY = c.maxLocalY;
    Transform& pivot = FindObject("Pivot")->transform();
    pivot.SetLocalEulerAngles({0, c.startYaw, 0});

    // Frame by frame: the pivot's yaw, until the fight scene is active.
    std::vector<float> yaws;
    int frames = 0;
    while (SceneManager::ActiveSceneName() == "ParkingVisual" && frames < 300) {
        Step();
        ++frames;
        if (frames == 1) {
            // The camera was placed for yaw 0 and swung back with the pivot: in the pivot's
            // frame it sits at the figure plus the offset, with the designer-set turn.
            Transform& cam = FindObject("Pivot/IntroCamera")->transform();
            ExpectNear(cam.localPosition(), Vector3{0, 0, 1} + Vector3{0, 2, -6}, 1e-3f, "camera in the pivot's frame");
            EXPECT_LT(DegreesApart(cam.localRotation(), Quaternion::Euler(15, 0, 0)), 0.01f);
        }
        if (SceneManager::ActiveSceneName() == "ParkingVisual") yaws.push_back(pivot.localEulerAngles().y);
    }

    // The fight scene was loaded in the background while the pivot turned, and is let in
    // at the end of the frame after the last turn (at the earliest one frame after the request).
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Parking");
    EXPECT_NE(FindObject("Arena"), nullptr);
    EXPECT_EQ(FindObject("Pivot"), nullptr);
    EXPECT_EQ(frames, std::max(c.turns + 1, 2));

    for (size_t i = 0; i < yaws.size(); ++i) {
        const float expected = static_cast<int>(i) < c.turns ? c.startYaw - 2.5f * static_cast<float>(i + 1)
                                                              : c.startYaw - 2.5f * static_cast<float>(c.turns);
        EXPECT_NEAR(Mathf::DeltaAngle(yaws[i], expected), 0.0f, 1e-3f) << "frame " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Yaws, IntroTurn,
                         ::testing::Values(TurnCase{100, 0, 250, 40},   // turns down to the lower bound
                                           TurnCase{1, 0, 250, 1},      // one turn carries it past 0
                                           TurnCase{0, 0, 250, 0},      // at the lower bound: no turn
                                           TurnCase{250, 0, 250, 0},    // at the upper bound: no turn
                                           TurnCase{300, 0, 250, 0},    // outside: no turn
                                           TurnCase{249, 0, 250, 100},  // just inside the upper bound
                                           TurnCase{100, 90, 180, 4}));

TEST_F(VisualCameraRotationTest, TheFightSceneIsTheIntroNameWithoutItsLastSixCharacters) {
    struct NameCase {
        const char* intro;
        bool ok;
        const char* fight;
    };
    const NameCase table[] = {
        {"ParkingVisual", true, "Parking"},
        {"SwimmingPool1Visual", true, "SwimmingPool1"},
        {"Visual", true, ""},
        {"Ring", false, ""},
        {"Stra\xC3\x9F" "eVisual", true, "Stra\xC3\x9F" "e"},  // a two-byte character is one unit
        {"Ab\xF0\x9F\x98\x80" "ual1", true, "Ab"},                // a four-byte character is two units
        {"\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC", true, ""},
    };
    for (const NameCase& c : table) {
        std::string out = "unchanged";
        EXPECT_EQ(VisualCameraRotation::DropLastUnits(c.intro, 6, out), c.ok) << c.intro;
        if (c.ok) {
            EXPECT_EQ(out, c.fight) << c.intro;
        }
    }
}

TEST_F(VisualCameraRotationTest, AnIntroWithoutPivotOrCameraStillStartsTheFight) {
    struct Broken {
        const char* scene;
        const char* logged;
        int frames;
    };
    const Broken table[] = {
        {R"({"objects": [{"name": "Intro", "components": [{"type": "VisualCameraRotation"}]}]})", "no pivot to turn", 2},
        // Turns 10 -> 7.5 -> 5 -> 2.5 -> 0 without a camera to place.
        {R"({"objects": [{"name": "Intro", "rotation": [0, 10, 0],
                          "components": [{"type": "VisualCameraRotation", "player": "Intro"}]}]})",
         "no camera controller to place", 5},
    };
    for (const Broken& b : table) {
        SCOPED_TRACE(b.logged);
        LogCapture log;
        LoadSceneText(b.scene, "ParkingVisual");
        int frames = 0;
        while (SceneManager::ActiveSceneName() != "Parking" && frames < 100) {
            Step();
            ++frames;
        }
        EXPECT_EQ(frames, b.frames);
        EXPECT_EQ(log.Count(b.logged), 1);
    }
}

}  // namespace
}  // namespace pb::test
