#pragma once
// Scenes for the player tests (assets in tests/player/fixtures): a fight arena with the
// progress store, the level catalogue "catalogues/Speeds" (player speeds 6, 8, 10 for the
// levels 1, 2, 3), a floor, the fight camera rig, the touch joystick on the bottom half of
// a 1080 x 1920 screen and the player with its mover, animator, win camera and firework.
// Touches go in through the engine's input injection, as a finger's would.
#include "support/EngineTest.h"
#include "support/GameStatics.h"
#include "support/ObjectPaths.h"

#include "camera/CameraController.h"
#include "platform/animation/Animator.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/InputInjector.h"
#include "platform/io/DataFolder.h"
#include "platform/physics/CharacterController.h"
#include "platform/ui/RectTransform.h"
#include "player/FloatingJoystick.h"
#include "player/PlayerController.h"
#include "progress/LevelsController.h"
#include "progress/SceneController.h"
#include "progress/SystemData.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>

namespace pb::test {

class PlayerTest : public EngineTest {
public:
    // The canvas with the floating joystick: its touch area is the bottom half of the screen
    // (the city's tests use it too).
    static std::string CanvasJson() {
        return R"({"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
            {"name": "Stick", "components": [
               {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0.5], "sizeDelta": [0, 0]},
               {"type": "Image", "color": [1, 1, 1, 0]},
               {"type": "FloatingJoystick", "background": "Canvas/Stick/Base", "handle": "Canvas/Stick/Base/Knob"}],
             "children": [
               {"name": "Base", "components": [{"type": "RectTransform", "sizeDelta": [200, 200]}, {"type": "Image"}],
                "children": [{"name": "Knob", "components": [{"type": "RectTransform", "sizeDelta": [80, 80]},
                                                            {"type": "Image"}]}]}]}]})";
    }

protected:
    // Radius of the joystick's base in screen pixels: a full deflection is this far.
    static constexpr float kStickRadius = 100;
    static constexpr float kDt = 1.0f / 60.0f;

    PlayerTest() : EngineTest("../player/fixtures") {
        DataFolder::SetPath(dir.path());
        ResetGameStatics();
    }
    ~PlayerTest() override {
        Time::SetTimeScale(1);
        DataFolder::SetPath({});
    }

    // A fight scene; the player's feet at `feet`, the camera looking `rotateType`.
    // The scene is created (creation hooks ran) but no frame has run yet.
    void LoadFight(Vector3 feet = {0, 0.05f, 0}, const std::string& rotateType = "ToPlusZ") {
        LoadSceneText(R"({"objects": [
            {"name": "Store", "components": [{"type": "SystemData", "winVisiblePrefab": "View/WinVisible"}]},
            {"name": "Levels", "components": [{"type": "LevelsController", "levelsSettings": "catalogues/Speeds"}]},
            {"name": "Fight", "components": [{"type": "SceneController"}]},
            {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [400, 1, 400]}]},
            {"name": "FightCamera", "tag": "MainCamera", "components": [
                {"type": "Camera"},
                {"type": "CameraController", "target": "Player", "rotateType": ")" + rotateType + R"(",
                 "startOffset": [0, 10, -8.5], "startRotate": [50, 0, 0]}]},
            {"name": "WinCam", "position": [0, 2, 5], "rotation": [10, 180, 0], "components": [{"type": "Camera"}]},
            {"name": "Firework", "active": false},
            {"name": "Player", "tag": "Player", "position": [)" + Vec(feet) + R"(], "components": [
                {"type": "CharacterController", "radius": 0.3, "height": 1.8, "center": [0, 0.9, 0],
                 "skinWidth": 0.05, "stepOffset": 0.3},
                {"type": "Animator", "controller": "Player"},
                {"type": "PlayerController", "joystick": "Canvas/Stick", "winCam": "WinCam",
                 "firework": "Firework"}]},
            )" + CanvasJson() + R"(
        ]})", "Parking");
    }

    // Starts the fight at level number `level` with `moveSpeedLvl` levels of the speed skill.
    void StartFight(int level = 1, int moveSpeedLvl = 0) {
        SystemData::saveDataToFile.lvls = level;
        SystemData::saveDataToFile.moveSpeedLvl = moveSpeedLvl;
        Step();
    }
    // Frames until the player stands on the floor.
    void Settle(int frames = 20) { Step(frames); }

    PlayerController& Player() { return ComponentAt<PlayerController>("Player"); }
    Transform& PlayerT() { return ObjectAt("Player").transform(); }
    Animator& PlayerAnimator() { return ComponentAt<Animator>("Player"); }
    FloatingJoystick& Stick() { return ComponentAt<FloatingJoystick>("Canvas/Stick"); }
    GameObject& Base() { return ObjectAt("Canvas/Stick/Base"); }

    // A finger pressed at `at` and held until the joystick shows (0.25 s).
    void HoldStick(Vector2 at = {540, 400}, int finger = 0) {
        pressPoint = at;
        InputInjector::Press(finger, at);
        Step(15);
        ASSERT_TRUE(Base().activeSelf()) << "the joystick shows after a long enough press";
    }
    // Moves the held finger to the deflection `value` (in base radii) and runs a frame.
    void Deflect(Vector2 value, int finger = 0) {
        InputInjector::Move(finger, pressPoint + value * kStickRadius);
        Step();
    }

    static std::string Vec(Vector3 v) {
        return std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z);
    }

    TempDir dir;
    Vector2 pressPoint{};
};

inline void ExpectNear(Vector3 actual, Vector3 expected, float tol, const std::string& what = "") {
    EXPECT_NEAR(actual.x, expected.x, tol) << what;
    EXPECT_NEAR(actual.y, expected.y, tol) << what;
    EXPECT_NEAR(actual.z, expected.z, tol) << what;
}

}  // namespace pb::test
