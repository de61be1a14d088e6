#pragma once
// Scenes for the spawning tests: a 30 x 30 floor of navigation geometry, a fight camera
// following the player, a light, the player (on layer "PlayerCollider", with a kinematic
// body, a box collider and, on the child "Attack", a switched-off PlayerAttack), the
// progress store (its emoji template is resources/Emoje), the level controller, four
// spawn points "Points/P<i>" (P1 and P2 equally far from P0), two flipped spawn points
// "FlipPoints/F<i>", the flipped start pose "FlipStart", two start-move trigger volumes
// "Triggers/T<i>", the hidden move tutorial "Tutorial" and the spawner object "Spawner",
// which is inactive until Spawn() has handed it a catalogue and set the level number.
// Bot templates: resources/Enemies/Enemy_1 and Enemy_2 (throw range 5 and 6); the
// figure template resources/EnemiesVisual/Enemy_1.
#include "support/EngineTest.h"

#include "camera/CameraController.h"
#include "camera/LightLookAt.h"
#include "damage/HPController.h"
#include "enemies/EmojeSwitcher.h"
#include "enemies/EnemiesSpawner.h"
#include "enemies/EnemyController.h"
#include "enemies/StartMoveTrigger.h"
#include "platform/core/Random.h"
#include "platform/io/DataFolder.h"
#include "player/PlayerAttack.h"
#include "progress/LevelsController.h"
#include "progress/LevelsSettings.h"
#include "progress/SystemData.h"
#include "ui/MoveTutorial.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace pb::test {

inline EnemyInfo Row(int hp, int spawnPoint, bool isStay = false) {
    EnemyInfo e;
    e.hp = hp;
    e.spawnPoint = spawnPoint;
    e.isStay = isStay;
    return e;
}

inline LevelInfo Level(std::vector<EnemyInfo> rows, std::string enemyName = "Enemy_1") {
    LevelInfo l;
    l.enemyName = std::move(enemyName);
    l.enemies = std::move(rows);
    return l;
}

// A catalogue of `count` copies of `level`.
inline LevelsSettings Catalogue(const LevelInfo& level, int count = 20) {
    LevelsSettings s;
    s.levels.assign(static_cast<size_t>(count), level);
    s.playerSpeed.assign(static_cast<size_t>(count), 8.0f);
    return s;
}

class SpawnerTest : public EngineTest {
protected:
    SpawnerTest() : EngineTest("../spawning/fixtures") { Reset(); }
    ~SpawnerTest() override { DataFolder::SetPath({}); }

    // Spawn point places (P1 and P2 are 4 units from P0 on either side).
    static inline const Vector3 kPoints[4] = {{0, 0, 6}, {-4, 0, 6}, {4, 0, 6}, {0, 0, -6}};
    static inline const Vector3 kFlipPoints[2] = {{3, 0, -8}, {-3, 0, -8}};

    // A fresh engine, statics back to their start values and the scene loaded.
    void Reset(uint32_t seed = 11) {
        engine.reset();
        engine = StartEngine();
        DataFolder::SetPath(data.path());
        EmojeSwitcher::emojeSwitchers.clear();
        EnemyController::winStatusE = false;
        HPController::allEnemiesIsDieSource = nullptr;
        Random::InitState(seed);
        Load();
    }

    void Load() {
        std::string json = R"({ "objects": [
            { "name": "Camera", "position": [0, 30, 0], "rotation": [90, 0, 0],
              "components": [ { "type": "Camera", "fieldOfView": 90, "farClipPlane": 100 },
                              { "type": "CameraController", "target": "Player", "startOffset": [0, 10, -8.5],
                                "startRotate": [50, 0, 0] } ] },
            { "name": "Light", "position": [0, 20, 0] },
            { "name": "Floor", "position": [0, -0.5, 0],
              "components": [ { "type": "BoxCollider", "size": [30, 1, 30], "navigationStatic": true } ] },
            { "name": "Player", "tag": "Player", "layer": "PlayerCollider", "position": [0, 0.5, -2],
              "components": [ { "type": "Rigidbody", "isKinematic": true, "useGravity": false },
                              { "type": "BoxCollider", "size": [1, 1, 1] } ],
              "children": [ { "name": "Attack", "components": [
                  { "type": "PlayerAttack", "enabled": false, "throwAttackDist": 10 } ] } ] },
            { "name": "Store", "components": [ { "type": "SystemData", "emojePrefab": "Emoje" } ] },
            { "name": "Levels", "components": [ { "type": "LevelsController" } ] },
            { "name": "Points", "children": [
                { "name": "P0", "position": [0, 0, 6], "rotation": [0, 180, 0] },
                { "name": "P1", "position": [-4, 0, 6], "rotation": [0, 90, 0] },
                { "name": "P2", "position": [4, 0, 6], "rotation": [0, -90, 0] },
                { "name": "P3", "position": [0, 0, -6] } ] },
            { "name": "FlipPoints", "children": [
                { "name": "F0", "position": [3, 0, -8], "rotation": [0, 30, 0] },
                { "name": "F1", "position": [-3, 0, -8] } ] },
            { "name": "FlipStart", "position": [5, 7, 9], "rotation": [0, 180, 0] },
            { "name": "Triggers", "children": [
                { "name": "T0", "position": [10, 0.5, 10],
                  "components": [ { "type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2] },
                                  { "type": "StartMoveTrigger" } ] },
                { "name": "T1", "position": [-10, 0.5, 10],
                  "components": [ { "type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2] },
                                  { "type": "StartMoveTrigger" } ] } ] },
            { "name": "Tutorial", "active": false, "components": [ { "type": "MoveTutorial" } ] },
            { "name": "Spawner", "active": false, "components": [ { "type": "EnemiesSpawner",
                "moveTutorial": "Tutorial", "player": "Player", "playerAttack": "Player/Attack", "light": "Light",
                "flipPlayerPos": "FlipStart",
                "spawnPoints": ["Points/P0", "Points/P1", "Points/P2", "Points/P3"],
                "flipSpawnPoints": ["FlipPoints/F0", "FlipPoints/F1"],
                "startMoveTriggers": ["Triggers/T0", "Triggers/T1"] } ] }
        ] })";
        LoadSceneText(json, "Parking");
    }

    // Hands `catalogue` to the level controller and the spawner, sets the level number
    // (and the drawn catalogue index used above 20) and activates the spawner: its
    // creation hook runs now. No frame has run yet.
    EnemiesSpawner& Spawn(const LevelsSettings& catalogue, int totalLvl, int randomIndex = 0) {
        auto shared = std::make_shared<const LevelsSettings>(catalogue);
        LevelsController::Instance->levelsSettings = DataAsset<LevelsSettings>{"test", shared};
        EnemiesSpawner& s = Spawner();
        s.levelsSettings = DataAsset<LevelsSettings>{"test", shared};
        SystemData::saveDataToFile.lvls = totalLvl;
        SystemData::RandomLevelIndex(randomIndex);
        Root("Spawner").SetActive(true);
        return s;
    }

    GameObject& Root(const std::string& name) const { return *engine->ActiveScene().FindRoot(name); }
    Transform& Child(const std::string& path) const {
        const auto slash = path.find('/');
        return *Root(path.substr(0, slash)).transform().Find(path.substr(slash + 1));
    }
    EnemiesSpawner& Spawner() const { return *Root("Spawner").GetComponent<EnemiesSpawner>(); }
    MoveTutorial& Tutorial() const { return *Root("Tutorial").GetComponent<MoveTutorial>(); }
    PlayerAttack& Attack() const { return *Child("Player/Attack").gameObject().GetComponent<PlayerAttack>(); }
    CameraController& Cam() const { return *Root("Camera").GetComponent<CameraController>(); }
    StartMoveTrigger& Trigger(int i) const {
        return *Child("Triggers/T" + std::to_string(i)).gameObject().GetComponent<StartMoveTrigger>();
    }

    GameObject& Bot(int i) const { return *Spawner().Enemies().at(static_cast<size_t>(i)).Get(); }
    EnemyController& Controller(int i) const { return *Bot(i).GetComponent<EnemyController>(); }
    HPController& Hp(int i) const { return *Bot(i).GetComponentInChildren<HPController>(true); }

    // Number of bot clones in the scene (whether or not the spawner lists them).
    int BotClones() const {
        int n = 0;
        for (GameObject* go : engine->ActiveScene().roots())
            if (go->name == "Enemy(Clone)") ++n;
        return n;
    }

    void StepSeconds(float s) { Step(static_cast<int>(std::lround(s * 60.0f))); }

    static bool Near(Vector3 a, Vector3 b, float eps = 1e-3f) { return Vector3::Distance(a, b) < eps; }

    TempDir data;
};

}  // namespace pb::test
