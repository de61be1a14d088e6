#pragma once
// A fight in one of the game's own scenes, set up the same way by fight_frame (headless) and
// render_fight (drawn), so that their per-scene rows are the same fight:
//
// - the asset folder is the game's, except that `levels/LevelsSettings.json` is this bench's
//   catalogue: levels 1-17 are single-bot fillers and level 18 fights 4 x Enemy_02 on spawn
//   points 0-3 with 1,000,000 hit points each (18: the level number of fight_frame's 4-bot
//   row; a bot's stun after a hit shortens with the level number);
// - the save is a returning player's at level 18, in a data folder of the run's own;
// - the scene is entered as the game enters it (the start scene's progress store and level
//   catalogue, then the scene), the player's hit points are raised so the fight stays open,
//   and the sandbox's scripted pilot and fight reporter join the scene on an object of
//   their own, wired to the scene's player, joystick and attack.
#include "damage/HPController.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "player/FloatingJoystick.h"
#include "player/PlayerAttack.h"
#include "progress/SaveDataToFile.h"
#include "progress/SaveFile.h"
#include "sandbox/FightReporter.h"
#include "sandbox/SandboxPilot.h"
#include "support/BenchScenes.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace pb::bench {

inline constexpr int kArenaLevel = 18;
inline constexpr int kArenaBots = 4;

inline nlohmann::json ArenaCatalogue() {
    auto row = [](int spawnPoint) {
        return nlohmann::json{{"hp", 1000000},         {"spawnPoint", spawnPoint},
                              {"startMoveTriggerIndex", 0}, {"isStay", false},
                              {"triggerNextEmenyAfterDie", false}, {"moveWhenPlayerEnterTrigger", false}};
    };
    auto level = [](const char* enemy, nlohmann::json rows) {
        return nlohmann::json{{"location", 0},         {"atkRangeMod", 1.0},        {"infSpawnRndCountEnemies", false},
                              {"flipView", false},     {"useCustomCamView", false}, {"camView", "ToPlusZ"},
                              {"enemyName", enemy},    {"enemyAcc", 60.0},          {"enemySpread", 20.0},
                              {"enemies", std::move(rows)}};
    };
    nlohmann::json levels = nlohmann::json::array(), speeds = nlohmann::json::array();
    for (int n = 1; n <= kArenaLevel; ++n) {
        nlohmann::json rows = nlohmann::json::array();
        const int bots = n == kArenaLevel ? kArenaBots : 1;
        for (int i = 0; i < bots; ++i) rows.push_back(row(i));
        levels.push_back(level(n == kArenaLevel ? "Enemy_02" : "Enemy_01", std::move(rows)));
        speeds.push_back(8.0);
    }
    return {{"levels", levels}, {"playerSpeed", speeds}};
}

// The run's asset folder at `root`: links to every entry of the game's folder `game`, with
// `levels` a folder of links to the game's level files but for the bench's catalogue.
inline void MakeArenaAssets(const fs::path& game, const fs::path& root) {
    fs::remove_all(root);
    fs::create_directories(root / "levels");
    for (const fs::directory_entry& e : fs::directory_iterator(game)) {
        if (e.path().filename() == "levels") continue;
        if (e.is_directory()) fs::create_directory_symlink(e.path(), root / e.path().filename());
        else fs::create_symlink(e.path(), root / e.path().filename());
    }
    if (fs::exists(game / "levels"))
        for (const fs::directory_entry& e : fs::directory_iterator(game / "levels"))
            if (e.path().filename() != "LevelsSettings.json") fs::create_symlink(e.path(), root / "levels" / e.path().filename());
    std::ofstream(root / "levels" / "LevelsSettings.json") << ArenaCatalogue().dump(2);
}

// A returning player's save at `level` in `dataDir` (made if missing); false when it
// cannot be written.
inline bool WriteSave(const fs::path& dataDir, int level) {
    SaveDataToFile save;
    save.lvls = level;
    save.firstLaunch = false;
    fs::create_directories(dataDir);
    return SaveFile::Save(dataDir / "Save.json", save);
}

// Loads `scene` as the game enters a scene: through the start scene unless it is the start
// scene itself.
inline void EnterScene(const std::string& scene) {
    if (scene != "Start" && SceneManager::SceneExists("Start")) SceneManager::LoadScene("Start");
    SceneManager::LoadScene(scene);
}

// After the load of a fight scene: the player's hit points raised, the pilot and the
// reporter added. Returns the reporter, or nullptr when the scene has no player with hit
// points, attack and joystick.
inline FightReporter* ArmArenaFight(Engine& engine) {
    HPController* player = nullptr;
    PlayerAttack* attack = nullptr;
    FloatingJoystick* joystick = nullptr;
    for (Component* c : engine.LiveComponents()) {
        if (auto* hp = dynamic_cast<HPController*>(c); hp && !hp->enemyController.Get()) player = hp;
        if (auto* a = dynamic_cast<PlayerAttack*>(c)) attack = a;
        if (auto* j = dynamic_cast<FloatingJoystick*>(c)) joystick = j;
    }
    if (!player || !attack || !joystick) return nullptr;
    player->hpCount = 1000000;
    GameObject& bench = GameObject::Create("BenchPilot");
    auto& pilot = bench.AddComponent<SandboxPilot>();
    pilot.player = player->transform();
    pilot.joystick = joystick;
    pilot.attack = attack;
    auto& reporter = bench.AddComponent<FightReporter>();
    reporter.player = player;
    return &reporter;
}

}  // namespace pb::bench
