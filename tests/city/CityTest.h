#pragma once
// Scenes for the city tests (assets in tests/city/fixtures): a floor, a walker tagged
// "Player" with its mover, animator and city walker, the city camera with its zoom, and
// location portals (figure animator with "State", hidden pillow and smile, a trigger box).
// The intro scenes "ParkingVisual", "RingVisual" and "RoofVisual" are empty stand-ins.
#include "support/EngineTest.h"
#include "support/GameStatics.h"
#include "support/ObjectPaths.h"
#include "player/PlayerTest.h"

#include "platform/animation/Animator.h"
#include "platform/core/Math.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "progress/SystemData.h"
#include "world/Teleport.h"

#include <sstream>
#include <string>

namespace pb::test {

inline std::string Vec(Vector3 v) {
    std::ostringstream os;
    os << v.x << ", " << v.y << ", " << v.z;
    return os.str();
}

class CityTest : public EngineTest {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    CityTest() : EngineTest("../city/fixtures") { ResetGameStatics(); }
    ~CityTest() override { Time::SetTimeScale(1); }

    struct PortalSpec {
        std::string name = "Enemy_01Portal";
        Vector3 position{0, 0, 5};
        int location = 0;
        int state = 0;
        bool isQuest = false;
        bool agent = false;
        std::string zoom = "CityCamera";
    };

    static std::string PortalJson(const PortalSpec& p) {
        std::string agent = p.agent ? R"(, {"type": "NavMeshAgent"})" : "";
        return R"({"name": ")" + p.name + R"(", "position": [)" + Vec(p.position) + R"(], "components": [
            {"type": "Animator", "controller": "Figure"},
            {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2], "center": [0, 1, 0]},
            {"type": "Teleport", "pillow": ")" + p.name + R"(/Pillow", "smile": ")" + p.name + R"(/Smile",
             )" + (p.zoom.empty() ? "" : "\"zoom\": \"" + p.zoom + "\", ") + R"("state": )" + std::to_string(p.state) + R"(, "location": )" +
               std::to_string(p.location) + R"(, "isQuest": )" + (p.isQuest ? "true" : "false") + "}" + agent + R"(],
            "children": [{"name": "Pillow", "active": false}, {"name": "Smile", "active": false}]})";
    }

    // The city with the walker at `walker` and the given portals; one frame has run.
    void LoadCity(const std::vector<PortalSpec>& portals, Vector3 walker = {0, 0.05f, 0}) {
        std::string json = R"({"objects": [
            {"name": "Ground", "position": [0, -0.5, 0], "components": [
                {"type": "BoxCollider", "size": [60, 1, 60], "navigationStatic": true}]},
            {"name": "CityCamera", "position": [0, 12, -10], "components": [
                {"type": "Camera", "fieldOfView": 60}, {"type": "CameraZoom"}]},
            {"name": "Walker", "tag": "Player", "position": [)" + Vec(walker) + R"(], "components": [
                {"type": "CharacterController", "radius": 0.3, "height": 1.8, "center": [0, 0.9, 0], "skinWidth": 0.05},
                {"type": "Animator", "controller": "Figure"},
                {"type": "PlayerMovement", "joystick": "Canvas/Stick", "speedMove": 4}]},
            )" + PlayerTest::CanvasJson();
        for (const PortalSpec& p : portals) json += ",\n" + PortalJson(p);
        json += "]}";
        LoadSceneText(json, "City");
        Step();
    }

    GameObject& Walker() { return ObjectAt("Walker"); }
    // Puts the walker at `p` (its mover follows at the next physics step).
    void MoveWalker(Vector3 p) { Walker().transform().SetPosition(p); }
    Teleport& Portal(const std::string& name) { return ComponentAt<Teleport>(name); }
    int State(const std::string& name) { return ComponentAt<Animator>(name).GetInteger("State"); }
    void StepSeconds(float s) { Step(static_cast<int>(s * 60.0f + 0.5f)); }
};

}  // namespace pb::test
