// The fight camera: its view directions, joystick input turned into world moves, the
// flip, following its target (and a kill target), and the kill zoom.
#include "CameraTest.h"

#include "camera/CameraController.h"
#include "platform/core/Time.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"

#include <cmath>
#include <vector>

namespace pb::test {
namespace {

// Loads a player and a camera rig from JSON text, steps frames, and compares the camera's
// position, rotation and lens with values worked out by hand. LoadRig sets up the scene for nearly
// all the tests, and the accessors look the objects up by name on each call. The rig computes its
// end position from the target and an offset mapped by the view direction, and the frame update
// then moves the camera there. Tests that change the rig's fields do so before the first step,
// because that placement also fixes the height kept afterwards. The parameterized suites derive
// from this fixture to reuse its loading.
class CameraControllerTest : public CameraTest {
protected:
    // A player at `target` and the fight camera rig, as a fight scene holds them.
    void LoadRig(const std::string& rotateType, Vector3 target = {3, 1, 4}, const std::string& extra = "") {
        // `rotateType` is pasted in raw, so a name needs its own quotes while a number goes in
        // bare. `extra` adds further controller fields and has to begin with a comma. The camera
        // starts at height 50, away from any placement, so a test can tell whether it has been
        // moved.
        const std::string json = R"({"objects": [
            {"name": "Player", "tag": "Player", "position": [)" +
                                 Vec(target) + R"(]},
            {"name": "FightCamera", "tag": "MainCamera", "position": [0, 50, 0],
             "components": [
                {"type": "Camera", "fieldOfView": 60},
                {"type": "CameraController", "target": "Player", "rotateType": )" +
                                 rotateType + R"(,
                 "startOffset": [1, 5, -8], "startRotate": [20, 10, 0], "defaultOffset": [0, 3, -4])" +
                                 extra + R"(}]}
        ]})";
        LoadSceneText(json, "Parking");
    }
    static std::string Vec(Vector3 v) {
        return std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z);
    }
    CameraController& Rig() { return ComponentAt<CameraController>("FightCamera"); }
    Transform& CamT() { return FindObject("FightCamera")->transform(); }
    Transform& PlayerT() { return FindObject("Player")->transform(); }
};

// ---------------------------------------------------------------- view directions

struct DirectionCase {
    const char* data;      // rotateType as written in the scene
    Vector3 offset;        // startOffset (1, 5, -8) mapped
    Vector3 euler;         // startRotate (20, 10, 0) with the added yaw
    Vector3 move;          // (0.3, 0.2, 0.9) turned
};

class DirectionTable : public CameraControllerTest, public ::testing::WithParamInterface<DirectionCase> {};

// The end position and angles are queried before any frame has run, which shows that they are
// computed on demand. The second half then checks that the first update applies both at once,
// without easing.
TEST_P(DirectionTable, PlacesTurnsAndMapsTheMoveVector) {
    const DirectionCase& c = GetParam();
    LoadRig(c.data);
    CameraController& rig = Rig();
    // Must equal LoadRig's default target.
    const Vector3 target{3, 1, 4};

    ExpectNear(rig.GetCamEndPos(), target + c.offset, 1e-5f, "GetCamEndPos");
    const Vector3 e = rig.GetCamEndEuler();
    EXPECT_FLOAT_EQ(e.x, c.euler.x);
    EXPECT_FLOAT_EQ(e.y, c.euler.y);
    EXPECT_FLOAT_EQ(e.z, c.euler.z);
    ExpectNear(rig.TranslateMoveVector({0.3f, 0.2f, 0.9f}), c.move, 1e-6f, "TranslateMoveVector");

    // The frame update puts the camera there, turned at once.
    Step();
    ExpectNear(CamT().position(), target + c.offset, 1e-4f, "camera position");
    EXPECT_LT(DegreesApart(CamT().rotation(), Quaternion::Euler(c.euler)), 0.01f);
}

// The yaw of 10 gains 180, 90 or -90, giving 190, 100 and -80. The offset follows its own mapping:
// ToMinusZ negates only z, so (1, 5, -8) becomes (1, 5, 8), while the move vector has both x and z
// negated. Changing one mapping therefore does not carry over to the other. The bare 1 has to read
// the same as "ToMinusZ".
INSTANTIATE_TEST_SUITE_P(
    Modes, DirectionTable,
    ::testing::Values(DirectionCase{"\"ToPlusZ\"", {1, 5, -8}, {20, 10, 0}, {0.3f, 0.2f, 0.9f}},
                      DirectionCase{"\"ToMinusZ\"", {1, 5, 8}, {20, 190, 0}, {-0.3f, 0.2f, -0.9f}},
                      DirectionCase{"\"ToPlusX\"", {-8, 5, 1}, {20, 100, 0}, {0.9f, 0.2f, -0.3f}},
                      DirectionCase{"\"ToMinusX\"", {8, 5, -1}, {20, -80, 0}, {-0.9f, 0.2f, 0.3f}},
                      DirectionCase{"1", {1, 5, 8}, {20, 190, 0}, {-0.3f, 0.2f, -0.9f}},
                      // A value outside the four directions reads as the designer-set view.
                      DirectionCase{"7", {1, 5, -8}, {20, 10, 0}, {0.3f, 0.2f, 0.9f}},
                      DirectionCase{"-1", {1, 5, -8}, {20, 10, 0}, {0.3f, 0.2f, 0.9f}}));

TEST_F(CameraControllerTest, StickUpWalksAwayFromTheCameraAndStickRightToItsRightInEveryDirection) {
    for (CameraRotateMode mode : {CameraRotateMode::ToPlusZ, CameraRotateMode::ToMinusZ, CameraRotateMode::ToPlusX,
                                  CameraRotateMode::ToMinusX}) {
        SCOPED_TRACE(static_cast<int>(mode));
        LoadRig("0");
        CameraController& rig = Rig();
        // The yaw has to be zero here: the move vector follows the view direction alone and
        // ignores startRotate, so a yaw of 10 would put the camera's heading 10 degrees off the
        // expected move.
        rig.startRotate = {30, 0, 0};  // a rig that looks down along +z
        rig.SetCameraRotate(mode);
        Step();
        Vector3 ahead = CamT().forward();
        // The camera is pitched down by 30 degrees, so its forward vector has a vertical part.
        // Dropping that leaves a length of about 0.87, which is why the vector is normalized again
        // before the comparison.
        ahead.y = 0;
        ahead = ahead.normalized();
        Vector3 right = CamT().right();
        right.y = 0;
        right = right.normalized();
        ExpectNear(rig.TranslateMoveVector({0, 0, 1}), ahead, 1e-5f, "stick up");
        ExpectNear(rig.TranslateMoveVector({1, 0, 0}), right, 1e-5f, "stick right");
        // A diagonal keeps its length: the move is a turn, not a distortion.
        EXPECT_NEAR(rig.TranslateMoveVector({0.6f, 0, 0.8f}).magnitude(), 1.0f, 1e-6f);
    }
}

// ---------------------------------------------------------------- flip

TEST_F(CameraControllerTest, FlipReversesTheViewAndLeavesUnknownValuesAlone) {
    struct Flip {
        int from, to;
    };
    // Directions flip in pairs, 0 with 1 and 2 with 3. The values 4 and -3 belong to no pair and
    // must come through unchanged, so flipping twice restores the start in each row.
    const Flip table[] = {{0, 1}, {1, 0}, {2, 3}, {3, 2}, {4, 4}, {-3, -3}};
    LoadRig("0");
    CameraController& rig = Rig();
    for (const Flip& f : table) {
        rig.SetCameraRotate(static_cast<CameraRotateMode>(f.from));
        rig.FlipView();
        EXPECT_EQ(static_cast<int>(rig.rotateType), f.to) << "from " << f.from;
        rig.FlipView();
        EXPECT_EQ(static_cast<int>(rig.rotateType), f.from) << "twice from " << f.from;
    }
}

TEST_F(CameraControllerTest, AFlippedPlusXCameraLooksAlongMinusXAndTheStickUpWalksThatWay) {
    LoadRig("\"ToPlusX\"");
    CameraController& rig = Rig();
    // With no rotation and no sideways offset of its own, the rig looks exactly along an axis. The
    // offset (0, 2, -5) then maps to (5, 2, 0), which puts the camera at (8, 3, 4).
    rig.startRotate = {0, 0, 0};
    rig.startOffset = {0, 2, -5};
    // As the level spawner does at the scene's first frame, before the camera's first update.
    rig.FlipView();
    EXPECT_EQ(rig.rotateType, CameraRotateMode::ToMinusX);
    Step();
    ExpectNear(CamT().forward(), {-1, 0, 0}, 1e-5f, "camera forward");
    ExpectNear(CamT().position(), Vector3{3, 1, 4} + Vector3{5, 2, 0}, 1e-4f, "behind the player, on +x");
    ExpectNear(rig.TranslateMoveVector({0, 0, 1}), {-1, 0, 0}, 1e-6f, "stick up");
}

// ---------------------------------------------------------------- following

TEST_F(CameraControllerTest, FollowsInXZAndKeepsTheHeightOfItsFirstPlacement) {
    LoadRig("\"ToMinusZ\"");
    const Vector3 offset{1, 5, 8};
    Step();
    ExpectNear(CamT().position(), Vector3{3, 1, 4} + offset, 1e-4f, "first placement, height included");
    // The player's 1 plus the offset's 5 gives 6, and the camera holds that from now on. When the
    // player jumps to (5, 7, -2), the camera goes to (6, 6, 6).
    const float height = CamT().position().y;

    struct Move {
        Vector3 player;
        const char* what;
    };
    const Move moves[] = {{{5, 1, -2}, "walks"}, {{5, 7, -2}, "jumps"}, {{6, -9, 0}, "falls"}, {{-4, 1, 3}, "walks back"}};
    for (const Move& m : moves) {
        PlayerT().SetPosition(m.player);
        Step();
        ExpectNear(CamT().position(), {m.player.x + offset.x, height, m.player.z + offset.z}, 1e-4f, m.what);
    }
}

// In manual mode the frame update leaves the camera alone, and each ManualUpdate call places it
// once. The first call puts it at (4, 6, -4).
TEST_F(CameraControllerTest, ManualModeStaysWhereItIsPutUntilManualUpdate) {
    LoadRig("0", {3, 1, 4}, R"(, "isManualUpdate": true)");
    Step(3);
    ExpectNear(CamT().position(), {0, 50, 0}, 1e-6f, "where the scene put it");

    Rig().ManualUpdate();
    const Vector3 placed = Vector3{3, 1, 4} + Vector3{1, 5, -8};
    ExpectNear(CamT().position(), placed, 1e-4f, "placed once");
    EXPECT_LT(DegreesApart(CamT().rotation(), Quaternion::Euler(20, 10, 0)), 0.01f);

    PlayerT().SetPosition({-10, 0, -10});
    Step(5);
    ExpectNear(CamT().position(), placed, 1e-6f, "the frame update does not move it");

    // A later explicit placement keeps the height of the first one.
    Rig().ManualUpdate();
    // The target's height is now 0, which with the offset would give 5, but the 6 from the first
    // placement stays.
    ExpectNear(CamT().position(), {-9, placed.y, -18}, 1e-4f, "second placement");
}

TEST_F(CameraControllerTest, SetTargetWithoutSmoothingKeepsTheOffset) {
    LoadRig("0");
    Step();
    GameObject& other = GameObject::Create("Other");
    other.transform().SetPosition({10, 0, 10});
    Rig().SetTarget(other.transform(), false);
    Step();
    // The new target plus the offset would be (11, 5, 2); y remains 6 because a change of target
    // does not reset the locked height.
    ExpectNear(CamT().position(), {11, 6, 2}, 1e-4f, "start offset at the new target, first height kept");
    other.transform().SetPosition({12, 0, 10});
    Step();
    ExpectNear(CamT().position(), {13, 6, 2}, 1e-4f, "exact follow");
}

// With smoothing on, SetTarget replaces startOffset by defaultOffset and aims at the centre of the
// renderer's bounds instead of the transform. The camera then covers a fixed share of the
// remaining distance in each frame and gets ever closer without a jump.
TEST_F(CameraControllerTest, AKillTargetIsApproachedByTwoPercentPerFrameAtTheBodyCentre) {
    LoadRig("\"ToPlusX\"");
    Step();
    const Vector3 start = CamT().position();

    // A fallen bot: its body parts lie to the side of its transform.
    GameObject& enemy = GameObject::Create("Enemy");
    enemy.transform().SetPosition({20, 0, -6});
    enemy.AddComponent<SkinnedMeshRenderer>();
    GameObject& part = GameObject::Create("Body", &enemy.transform());
    part.transform().SetLocalPosition({2, 0.5f, 0});
    part.AddComponent<MeshRenderer>().mesh = Mesh::Load("cube");
    // The bounds come from the child part: the enemy at (20, 0, -6) plus the local (2, 0.5, 0)
    // gives (22, 0.5, -6). Aiming at the transform would miss the body by 2 units.
    const Vector3 centre = enemy.GetComponent<SkinnedMeshRenderer>()->bounds().center;
    ExpectNear(centre, {22, 0.5f, -6}, 1e-5f);

    Rig().SetTarget(enemy.transform(), true);
    EXPECT_EQ(Rig().startOffset, Rig().defaultOffset);
    // defaultOffset (0, 3, -4) seen from +x: (-4, 3, 0).
    const Vector3 aim = centre + Vector3{-4, 3, 0};
    ExpectNear(Rig().GetCamEndPos(), aim, 1e-4f, "aims at the body's centre");

    Step();
    // From (-5, 6, 5) towards (18, 3.5, -6), 2 percent is 0.46 in x and -0.22 in z, so the camera
    // reaches (-4.54, 6, 4.78). The aim's own height is not used.
    const Vector3 oneFrame = start + (Vector3{aim.x, start.y, aim.z} - start) * 0.02f;
    ExpectNear(CamT().position(), oneFrame, 1e-4f, "2 % of the way");
    EXPECT_FLOAT_EQ(CamT().position().y, start.y) << "the height stays locked";

    Step(99);
    // Each frame leaves 98 percent of the distance, so after 100 frames, the one above included,
    // about 13 percent remains. Of the 23 units in x that is roughly 3.05, which puts the camera
    // near x 14.95.
    const float remainingX = (aim.x - start.x) * std::pow(0.98f, 100.0f);
    const float remainingZ = (aim.z - start.z) * std::pow(0.98f, 100.0f);
    ExpectNear(CamT().position(), {aim.x - remainingX, start.y, aim.z - remainingZ}, 1e-3f, "after 100 frames");
}

TEST_F(CameraControllerTest, AMissingTargetLeavesTheCameraWhereItIsAndSaysSoOnce) {
    LoadSceneText(R"({"objects": [
        {"name": "FightCamera", "position": [1, 2, 3], "components": [{"type": "CameraController", "startOffset": [0, 5, -5]}]}
    ]})");
    // The capture has to exist before the frames run. Five updates without a target may produce
    // only one message, so the log is not flooded frame after frame.
    LogCapture log;
    Step(5);
    ExpectNear(FindObject("FightCamera")->transform().position(), {1, 2, 3}, 1e-6f);
    EXPECT_EQ(log.Count("no target to follow"), 1);
}

// ---------------------------------------------------------------- the published controller

TEST_F(CameraControllerTest, TheNewestControllerIsPublishedAndAnOlderOneGoesWithItsObject) {
    LoadRig("0");
    EXPECT_EQ(CameraController::Instance.Get(), &Rig());
    // This reference does not keep the object alive; it turns false once the object is destroyed,
    // which is what the check below relies on.
    Ref<GameObject> first = FindObject("FightCamera");

    GameObject& second = GameObject::Create("SecondCamera");
    auto& newer = second.AddComponent<CameraController>();
    // Publication happens while the component is being added, before any frame, whereas the older
    // object is only checked to be gone after the next step.
    EXPECT_EQ(CameraController::Instance.Get(), &newer);
    Step();
    EXPECT_FALSE(first) << "the older controller's whole object is destroyed";
    EXPECT_EQ(CameraController::Instance.Get(), &newer);

    // A new scene's camera takes over from the last one.
    SceneManager::LoadScene("Parking");
    ASSERT_NE(FindObject("FightCamera"), nullptr);
    EXPECT_EQ(CameraController::Instance.Get(), &ComponentAt<CameraController>("FightCamera"));
}

// ---------------------------------------------------------------- the kill zoom

struct ZoomCase {
    float startFov;
    float timeScale;
};

class KillZoom : public CameraControllerTest, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(KillZoom, NarrowsFrameByFrameAndEndsAtExactly32) {
    const ZoomCase& c = GetParam();
    LoadRig("0");
    Step();
    Camera& lens = ComponentAt<Camera>("FightCamera");
    lens.fieldOfView = c.startFov;
    Time::SetTimeScale(c.timeScale);
    // Reading the delta before this step would give the value for the old time scale, and the
    // expected pass count would be wrong.
    Step();  // the new time scale is in the frame delta from here on
    const float dt = Time::deltaTime();

    Rig().ZoomIn(0.8f);
    // The first pass runs inside the call.
    EXPECT_NEAR(lens.fieldOfView, c.startFov + (32.0f - c.startFov) * (dt / 0.8f), 1e-4f);
    std::vector<float> seen{lens.fieldOfView};
    // The limit lets a zoom that never ends fail the check below instead of hanging. The slowest
    // case, at time scale 0.4, needs about 120 passes.
    for (int i = 0; i < 400 && Rig().RunningRoutineCount() > 0; ++i) {
        Step();
        seen.push_back(lens.fieldOfView);
    }
    // The time scale is global state, so it is put back once the frames have been run.
    Time::SetTimeScale(1);

    EXPECT_EQ(Rig().RunningRoutineCount(), 0) << "the zoom ends";
    EXPECT_EQ(lens.fieldOfView, 32.0f) << "exactly 32";
    // One pass per frame, each by the frame delta over the zoom time.
    const int passes = static_cast<int>(std::ceil(0.8f / dt - 1e-3f));
    int setting = 0;  // passes that changed or set the value, until it reached 32
    while (setting < static_cast<int>(seen.size()) && seen[static_cast<size_t>(setting)] != 32.0f) ++setting;
    if (c.startFov != 32) {
        // seen[0] is the pass made inside ZoomIn, so the index of the first 32 plus one is the
        // number of passes. A start of 32 is skipped because it matches at once, whatever the pass
        // count.
        EXPECT_NEAR(setting + 1, passes, 1) << "frames until 32";
    }
    for (size_t i = 1; i < seen.size(); ++i) {
        if (c.startFov > 32) {
            EXPECT_LE(seen[i], seen[i - 1]) << "narrows, frame " << i;
        } else {
            // A start below 32 widens. A start of exactly 32 also lands here and passes by staying
            // equal.
            EXPECT_GE(seen[i], seen[i - 1]) << "widens, frame " << i;
        }
    }
}

// The starts lie above, below and on the final 32, and the fractional ones check that the end is
// still hit exactly.
INSTANTIATE_TEST_SUITE_P(Starts, KillZoom,
                         ::testing::Values(ZoomCase{60, 1}, ZoomCase{47.3f, 1}, ZoomCase{20.5f, 1}, ZoomCase{32, 1},
                                           // the slow motion after the last death: longer in frames
                                           ZoomCase{60, 0.4f}, ZoomCase{59.9f, 0.6f}));

TEST_F(CameraControllerTest, TheZoomActsOnTheCameraThisControllerMoves) {
    LoadRig("0");
    // Another camera is the tagged main camera; the rig's own lens is the one that zooms.
    FindObject("FightCamera")->tag = "Untagged";
    GameObject& other = GameObject::Create("WinCamera");
    other.tag = "MainCamera";
    Camera& otherLens = other.AddComponent<Camera>();
    otherLens.fieldOfView = 70;
    ASSERT_EQ(Camera::main(), &otherLens);

    Rig().ZoomIn(0.8f);
    // The zoom takes 48 frames at normal speed, so 60 leave a margin.
    Step(60);
    EXPECT_EQ(ComponentAt<Camera>("FightCamera").fieldOfView, 32.0f);
    EXPECT_EQ(otherLens.fieldOfView, 70.0f);

    // A zoom time of 0 is a cut.
    ComponentAt<Camera>("FightCamera").fieldOfView = 55;
    Rig().ZoomIn(0);
    // No frame is stepped in between, so a zoom time of 0 has to finish inside the call itself.
    EXPECT_EQ(ComponentAt<Camera>("FightCamera").fieldOfView, 32.0f);
}

TEST_F(CameraControllerTest, TheKillPhaseZoomsAndFollowsTheBodyTogether) {
    // As the last enemy's death does it: the zoom, then the switch to the body.
    LoadRig("0");
    Step();
    GameObject& enemy = GameObject::Create("Enemy");
    enemy.transform().SetPosition({0, 0, 12});
    enemy.AddComponent<SkinnedMeshRenderer>();
    GameObject& part = GameObject::Create("Body", &enemy.transform());
    part.AddComponent<MeshRenderer>().mesh = Mesh::Load("cube");
    const float height = CamT().position().y;
    Camera& lens = ComponentAt<Camera>("FightCamera");
    lens.drawLensShift = {0, -0.08f};  // the fight's picture, drawn below the top bar

    Rig().ZoomIn(0.8f);
    Rig().SetTarget(enemy.transform(), true);
    Step(24);  // halfway: the drawn picture comes back up with the zoom
    // Halfway through the zoom the shift should be near half of -0.08, that is -0.04. The bounds
    // on both sides rule out a shift that jumps to zero at once as well as one that does not move.
    EXPECT_LT(lens.drawLensShift.y, -0.02f);
    EXPECT_GT(lens.drawLensShift.y, -0.06f);
    // This makes 300 frames in all, many more than the zoom needs. The slow approach needs them:
    // 0.98 to the power of 300 is about 0.0023, which leaves some 0.03 of the 12 units in z,
    // within the tolerance of 0.05.
    Step(276);
    EXPECT_EQ(lens.fieldOfView, 32.0f);
    EXPECT_EQ(lens.drawLensShift, Vector2(0, 0)) << "the beaten bot framed in the middle";
    ExpectNear(CamT().position(), {0, height, 8}, 0.05f, "settled at the body with the kill offset");
    EXPECT_LT(DegreesApart(CamT().rotation(), Quaternion::Euler(20, 10, 0)), 0.01f) << "orientation unchanged";
}

}  // namespace
}  // namespace pb::test
