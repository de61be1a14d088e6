#pragma once
// Scenes for the damage tests: a floor of navigation geometry, a camera rig with the fight
// camera, the player "Player" (animator, trigger volume, hit points with its bar, damage
// intake) and per bot "Enemy<n>" (agent, animator, kinematic body, trigger volume, hit
// points, damage intake, a controller that waits for the tutorial so it neither walks nor
// attacks, and the body "Body/Mesh" the kill camera follows, with a collider high
// above where no pillow reaches) with its emoji display
// "Emoje<n>". Pillows of both sides are parked far away; a test moves one into a
// combatant and steps a frame, so hits arrive as real trigger contacts.
#include "support/EngineTest.h"

#include "camera/CameraController.h"
#include "damage/HPController.h"
#include "damage/TakeDamage.h"
#include "enemies/EmojeSwitcher.h"
#include "enemies/EnemyController.h"
#include "platform/animation/Animator.h"
#include "platform/assets/Assets.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Image.h"
#include "player/PillowBit.h"
#include "player/PillowFly.h"
#include "player/PlayerController.h"
#include "progress/SceneController.h"
#include "progress/SystemData.h"

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace pb::test {

class DamageTest : public EngineTest {
protected:
    DamageTest() : EngineTest("../damage/fixtures") {
        EmojeSwitcher::emojeSwitchers.clear();
        EnemyController::winStatusE = false;
        SceneController::isWin = false;
        SceneController::isLose = false;
        SceneController::TakeWinReports();
        PlayerController::winStatus = false;
        PlayerController::loseStatus = false;
        SystemData::saveDataToFile.lvls = 1;
        SystemData::saveDataToFile.hpLvl = 0;
        HPController::allEnemiesIsDieSource = [] { return false; };
        Time::SetTimeScale(1);
        Random::InitState(11);
    }
    ~DamageTest() override {
        HPController::allEnemiesIsDieSource = nullptr;
        Time::SetTimeScale(1);
    }

    struct Bot {
        Vector3 position;
        float hp = 3;
    };

    // Builds the scene, wires the bots as the spawner does and runs one frame.
    // A table of cases loads once per case, each time into a fresh engine.
    void Load(const std::vector<Bot>& bots, float playerHp = 3, const std::string& playerName = "Player") {
        if (loaded_) {
            engine.reset();
            engine = StartEngine();
            EmojeSwitcher::emojeSwitchers.clear();
        }
        loaded_ = true;
        std::ostringstream c;
        c << R"({ "objects": [
            { "name": "Floor", "position": [0, -0.5, 0],
              "components": [ { "type": "BoxCollider", "size": [40, 1, 40], "navigationStatic": true } ] },
            { "name": "Rig", "position": [0, 10, -8],
              "components": [ { "type": "Camera" }, { "type": "CameraController", "target": ")" << playerName
          << R"(" } ] },
            { "name": "PlayerBar", "children": [ { "name": "Bar", "components": [ { "type": "Image" } ] } ] },
            { "name": ")" << playerName << R"(", "tag": "Player",
              "components": [ { "type": "Animator", "controller": "Combatant" },
                              { "type": "Rigidbody", "isKinematic": true, "useGravity": false },
                              { "type": "BoxCollider", "isTrigger": true, "center": [0, 1, 0], "size": [1, 2, 1] },
                              { "type": "HPController", "hpCount": )" << playerHp << R"(, "bar": "PlayerBar/Bar" },
                              { "type": "TakeDamage", "animator": ")" << playerName << R"(", "isPlayer": true, "hit": ")"
          << playerName << R"(/Hit" } ],
              "children": [ { "name": "Hit", "components": [ { "type": "ParticleSystem", "main": { "playOnAwake": false } } ] } ] })";
        for (size_t i = 0; i < bots.size(); ++i) {
            const std::string n = "Enemy" + std::to_string(i);
            const std::string e = "Emoje" + std::to_string(i);
            c << R"(, { "name": ")" << n << R"(", "tag": "Enemy", "position": )" << Vec(bots[i].position) << R"(,
              "components": [ { "type": "NavMeshAgent" },
                              { "type": "Animator", "controller": "Combatant" },
                              { "type": "Rigidbody", "isKinematic": true, "useGravity": true },
                              { "type": "BoxCollider", "isTrigger": true, "center": [0, 1, 0], "size": [1, 2, 1] },
                              { "type": "HPController", "hpCount": )" << bots[i].hp << R"(, "bar": ")" << e << R"(/Bar", "enemyController": ")" << n << R"(" },
                              { "type": "TakeDamage", "animator": ")" << n << R"(", "rigidbody": ")" << n
              << R"(", "navMesh": ")" << n << R"(", "hit": ")" << n << R"(/Hit" },
                              { "type": "EnemyController", "head": ")" << n << R"(/Body/Mesh", "takeDamage": ")" << n
              << R"(", "winCam": ")" << n << R"(/WinCam", "throwAttackDist": 5 } ],
              "children": [
                { "name": "Body", "children": [ { "name": "Mesh", "position": [0, 1, 0],
                    "components": [ { "type": "MeshRenderer", "mesh": "cube" },
                                    { "type": "BoxCollider", "isTrigger": true, "center": [0, 20, 0], "size": [0.2, 0.2, 0.2] } ] } ] },
                { "name": "Hit", "components": [ { "type": "ParticleSystem", "main": { "playOnAwake": false } } ] },
                { "name": "WinCam", "components": [ { "type": "Camera" } ] } ] })";
            c << R"(, { "name": ")" << e << R"(", "components": [ { "type": "EmojeSwitcher", "hpbar": ")" << e
              << R"(/Bar", "emojes": [)";
            for (int k = 0; k < 7; ++k) c << (k ? ", " : "") << '"' << e << "/E" << k << '"';
            c << R"(] } ], "children": [ { "name": "Bar", "components": [ { "type": "Image" } ] })";
            for (int k = 0; k < 7; ++k) c << R"(, { "name": "E)" << k << R"(", "active": false })";
            c << "] }";
        }
        // Pillows of both sides, parked far from everyone, facing +z.
        c << R"(, { "name": "BitPl", "tag": "PillowPl", "position": [100, 50, 100], "components": [ )" << kPillowBody
          << R"(, { "type": "PillowBit" } ] })";
        c << R"(, { "name": "BitEn", "tag": "PillowEn", "position": [100, 50, 110], "components": [ )" << kPillowBody
          << R"(, { "type": "PillowBit" } ] })";
        c << R"(, { "name": "FlyPl", "tag": "PillowPl", "position": [100, 50, 120], "components": [ )" << kPillowBody
          << R"(, { "type": "PillowFly", "player": ")" << playerName << R"(" } ] })";
        c << R"(, { "name": "Plain", "tag": "PillowPl", "position": [100, 50, 130], "components": [ )" << kPillowBody
          << " ] }";
        c << "] }";
        LoadSceneText(c.str(), "Fight");
        for (size_t i = 0; i < bots.size(); ++i) {
            EnemyController& bot = *Bot_(static_cast<int>(i)).GetComponent<EnemyController>();
            bot.player = Root(playerName);
            bot.emojeSwitcher = Display(static_cast<int>(i));
            bot.stayMode = true;
            bot.StartTutor();
            Display(static_cast<int>(i)).enemy = bot.transform();
        }
        playerName_ = playerName;
        Step();
    }

    GameObject& Root(const std::string& name) const {
        GameObject* go = engine->ActiveScene().FindRoot(name);
        if (!go) throw std::runtime_error("no object " + name);
        return *go;
    }
    GameObject& PlayerObject() const { return Root(playerName_); }
    GameObject& Bot_(int i) const { return Root("Enemy" + std::to_string(i)); }
    TakeDamage& Intake(GameObject& go) const { return *go.GetComponent<TakeDamage>(); }
    HPController& Hp(GameObject& go) const { return *go.GetComponent<HPController>(); }
    Image& PlayerBar() const { return *Root("PlayerBar").transform().Find("Bar")->gameObject().GetComponent<Image>(); }
    EmojeSwitcher& Display(int i) const { return *Root("Emoje" + std::to_string(i)).GetComponent<EmojeSwitcher>(); }
    NavMeshAgent& Agent(int i) const { return *Bot_(i).GetComponent<NavMeshAgent>(); }
    ParticleSystem& HitEffect(GameObject& go) const {
        return *go.transform().Find("Hit")->gameObject().GetComponent<ParticleSystem>();
    }
    bool TakeTrigger(GameObject& go, const char* name) const {
        Animator& a = *go.GetComponent<Animator>();
        const bool set = a.GetTrigger(name);
        a.ResetTrigger(name);
        return set;
    }

    // Moves a parked pillow into `target`'s volume (chest height) and runs one frame, so
    // its contact arrives in this frame's physics; then parks it again and runs a frame.
    void Touch(const std::string& pillow, GameObject& target, float yawDegrees = 0) {
        Transform& t = Root(pillow).transform();
        const Vector3 parked = t.position();
        t.SetPosition(target.transform().position() + Vector3(0, 1, 0));
        t.SetRotation(Quaternion::Euler(0, yawDegrees, 0));
        Step();
        t.SetPosition(parked);
    }
    // Touch and park, one frame for the exit.
    void Hit(const std::string& pillow, GameObject& target, float yawDegrees = 0) {
        Touch(pillow, target, yawDegrees);
        Step();
    }

    static std::string Vec(Vector3 v) {
        std::ostringstream os;
        os << "[" << v.x << ", " << v.y << ", " << v.z << "]";
        return os.str();
    }
    static float Flat(Vector3 a, Vector3 b) {
        const float dx = a.x - b.x, dz = a.z - b.z;
        return std::sqrt(dx * dx + dz * dz);
    }

    static constexpr const char* kPillowBody =
        R"({ "type": "Rigidbody", "isKinematic": true, "useGravity": false },
           { "type": "BoxCollider", "isTrigger": true, "size": [0.4, 0.4, 0.4] })";
    static constexpr float kFrame = 1.0f / 60.0f;

    std::string playerName_ = "Player";
    bool loaded_ = false;
};

}  // namespace pb::test
