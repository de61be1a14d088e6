#pragma once
// Scenes for the enemy bot tests: a 30 x 30 floor of navigation geometry (top at 0), a
// camera high above looking straight down (it sees the whole floor), the player object
// and, per bot, "Enemy<n>" with an agent, an animator whose controller only holds the
// parameters (triggers stay set until a test reads and resets them), a kinematic body,
// hit points and a damage intake (whose bar is the display's), the controller, a
// head mesh "Head" and a carried camera "WinCam"; beside it its emoji display "Emoje<n>".
// Like the spawner, the test wires player, emojeSwitcher and the display's enemy before
// the first frame.
#include "support/EngineTest.h"

#include "enemies/EmojeSwitcher.h"
#include "damage/HPController.h"
#include "damage/TakeDamage.h"
#include "enemies/EnemyController.h"
#include "platform/animation/Animator.h"
#include "platform/core/Random.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "progress/SystemData.h"

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace pb::test {

class EnemyTest : public EngineTest {
protected:
    EnemyTest() : EngineTest("../enemies/fixtures") {
        EmojeSwitcher::emojeSwitchers.clear();
        EnemyController::winStatusE = false;
        SystemData::saveDataToFile.lvls = 1;
        Random::InitState(7);
    }

    struct Bot {
        Vector3 position;
        float throwAttackDist = 5;
        float handAttackDist = 0;
        bool stayMode = false;
        float speed = 3.5f;
    };

    // Builds the scene; no frame has run yet.
    void Load(Vector3 playerPos, const std::vector<Bot>& bots) {
        std::string json = R"({ "objects": [
            { "name": "Camera", "position": [0, 30, 0], "rotation": [90, 0, 0],
              "components": [ { "type": "Camera", "fieldOfView": 90, "farClipPlane": 100 } ] },
            { "name": "Floor", "position": [0, -0.5, 0],
              "components": [ { "type": "BoxCollider", "size": [30, 1, 30], "navigationStatic": true } ] },
            { "name": "Player", "tag": "Player", "position": )" + Vec(playerPos) + " }";
        for (size_t i = 0; i < bots.size(); ++i) {
            const Bot& b = bots[i];
            const std::string n = "Enemy" + std::to_string(i);
            const std::string e = "Emoje" + std::to_string(i);
            std::ostringstream c;
            c << R"(, { "name": ")" << n << R"(", "tag": "Enemy", "position": )" << Vec(b.position)
              << R"(, "components": [
                  { "type": "NavMeshAgent", "speed": )" << b.speed << R"( },
                  { "type": "Animator", "controller": "Bot" },
                  { "type": "HPController", "hpCount": 3, "bar": ")" << e << R"(/BarHolder/Bar", "enemyController": ")" << n << R"(" },
                  { "type": "Rigidbody", "isKinematic": true, "useGravity": false },
                  { "type": "TakeDamage", "animator": ")" << n << R"(", "navMesh": ")" << n << R"(", "rigidbody": ")" << n << R"(" },
                  { "type": "EnemyController", "head": ")" << n << R"(/Head", "takeDamage": ")" << n << R"(", "winCam": ")" << n
              << R"(/WinCam", "handAttackDist": )" << b.handAttackDist << R"(, "throwAttackDist": )"
              << b.throwAttackDist << R"(, "stayMode": )" << (b.stayMode ? "true" : "false") << R"( } ],
                "children": [
                  { "name": "Head", "position": [0, 1.8, 0], "components": [ { "type": "MeshRenderer", "mesh": "cube" } ] },
                  { "name": "WinCam", "position": [0, 2, -3], "components": [ { "type": "Camera" } ] },
                  { "name": "Rig", "components": [ { "type": "PillowEnemySwitcher", "idleP": ")" << n << R"(/Rig/Idle",
                      "bitP": ")" << n << R"(/Rig/Bit", "throwP": ")" << n << R"(/Rig/Throw" } ],
                    "children": [ { "name": "Idle" }, { "name": "Bit", "active": false }, { "name": "Throw", "active": false } ] } ] })";
            c << R"(, { "name": ")" << e << R"(", "position": )" << Vec(b.position + Vector3(0, 3.5f, 0))
              << R"(, "components": [ { "type": "EmojeSwitcher", "hpbar": ")" << e << R"(/BarHolder/Bar", "emojes": [)";
            for (int k = 0; k < 7; ++k) c << (k ? ", " : "") << '"' << e << "/E" << k << '"';
            c << R"(] } ], "children": [
                { "name": "BarHolder", "children": [ { "name": "Bar", "components": [ { "type": "Image" } ] } ] })";
            for (int k = 0; k < 7; ++k) c << R"(, { "name": "E)" << k << R"(", "active": false })";
            c << "] }";
            json += c.str();
        }
        json += "] }";
        LoadSceneText(json, "Fight");
        for (size_t i = 0; i < bots.size(); ++i) {
            EnemyController& bot = Controller(static_cast<int>(i));
            bot.player = PlayerObject();
            bot.emojeSwitcher = Display(static_cast<int>(i));
            Display(static_cast<int>(i)).enemy = bot.transform();
        }
    }

    GameObject& Root(const std::string& name) const { return *engine->ActiveScene().FindRoot(name); }
    GameObject& PlayerObject() const { return Root("Player"); }
    GameObject& BotObject(int i = 0) const { return Root("Enemy" + std::to_string(i)); }
    EnemyController& Controller(int i = 0) const { return *BotObject(i).GetComponent<EnemyController>(); }
    NavMeshAgent& Agent(int i = 0) const { return *BotObject(i).GetComponent<NavMeshAgent>(); }
    TakeDamage& Intake(int i = 0) const { return *BotObject(i).GetComponent<TakeDamage>(); }
    Animator& Anim(int i = 0) const { return *BotObject(i).GetComponent<Animator>(); }
    MeshRenderer& Head(int i = 0) const { return *BotObject(i).transform().Find("Head")->gameObject().GetComponent<MeshRenderer>(); }
    EmojeSwitcher& Display(int i = 0) const { return *Root("Emoje" + std::to_string(i)).GetComponent<EmojeSwitcher>(); }

    // The emoji a display shows, or the one it keeps for later during a show cycle.
    int LastEmojeRequest(int i = 0) const {
        const EmojeSwitcher& d = Display(i);
        return d.HasStoredRequest() ? d.StoredRequest() : d.CurrentEmoje();
    }

    // Reads a trigger and clears it, so that the next setting shows.
    bool TakeTrigger(const char* name, int i = 0) const {
        Animator& a = Anim(i);
        const bool set = a.GetTrigger(name);
        a.ResetTrigger(name);
        return set;
    }

    void StepSeconds(float s) { Step(static_cast<int>(std::lround(s * 60.0f))); }

    static float Flat(Vector3 a, Vector3 b) {
        const float dx = a.x - b.x, dz = a.z - b.z;
        return std::sqrt(dx * dx + dz * dz);
    }
    // Signed angle in degrees, about the world up axis, from the bot's facing to the
    // direction of the player.
    float AimError(int i = 0) const {
        const Transform& t = BotObject(i).transform();
        const Vector3 f = t.forward();
        const Vector3 to = PlayerObject().transform().position() - t.position();
        const float a = std::atan2(f.x, f.z) - std::atan2(to.x, to.z);
        float deg = a * 180.0f / 3.14159265f;
        while (deg > 180) deg -= 360;
        while (deg < -180) deg += 360;
        return deg;
    }

    static std::string Vec(Vector3 v) {
        std::ostringstream os;
        os << "[" << v.x << ", " << v.y << ", " << v.z << "]";
        return os.str();
    }
};

}  // namespace pb::test
