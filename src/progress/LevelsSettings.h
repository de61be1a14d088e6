#pragma once
// The level catalogue: one record per level, in play order, and the player's base move
// speed per catalogue index. It is a designer-set data asset
// (assets/levels/LevelsSettings.json, asset name "levels/LevelsSettings"), read once and
// never changed at run time.
//
// A catalogue is checked when it is read, so a broken one is refused with an AssetError
// naming the file, the level and the field instead of failing in the middle of a fight:
//   - `levels` must not be empty;
//   - every `location` must be an index into LevelsController::levelNames (0..9);
//   - `playerSpeed` needs an entry for every level (extra entries are allowed);
//   - a level with `infSpawnRndCountEnemies` has at least 3 rows in `enemies` (the draw
//     spawns up to 3 enemies and up to level 20 each takes its row);
//   - `enemyName` is a plain template name (not empty, no folders, no "..", no backslash)
//     and, where the assets carry the resource folders "Enemies" and "EnemiesVisual", a
//     template of that name exists in each of them.
// Spawn point and start-move trigger indices, and the rows the count rules for replayed
// levels need (they depend on the spawner's enemiesRange), are checked by the enemy
// spawner, which knows its scene's arrays and ranges.
#include "camera/CameraRotateMode.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pb {

// One enemy of a level, used for level numbers up to 20.
struct EnemyInfo {
    int32_t hp = 0;                           // starting hit points
    int32_t spawnPoint = 0;                   // index into the spawner's (normal or flipped) spawn points
    int32_t startMoveTriggerIndex = 0;        // start-move trigger volume that releases this enemy
    bool isStay = false;                      // starts in stay mode: waits until released
    bool triggerNextEmenyAfterDie = false;    // its death releases the nearest living enemy
    bool moveWhenPlayerEnterTrigger = false;  // released when the player enters trigger startMoveTriggerIndex
};

// One level of the catalogue.
struct LevelInfo {
    int32_t location = 0;                  // fight scene: index into LevelsController::levelNames
    float atkRangeMod = 1.0f;              // throw range multiplier for the enemies and the player
    bool infSpawnRndCountEnemies = false;  // draw the enemy count (1..3) instead of taking `enemies`
    bool flipView = false;                 // camera looks the other way; flipped start and spawn points
    bool useCustomCamView = false;         // without flipView: use camView (and the flipped points)
    CameraRotateMode camView = CameraRotateMode::ToPlusZ;
    std::string enemyName;                 // enemy template "Enemies/<enemyName>", e.g. "Enemy_03"
    float enemyAcc = 100.0f;               // each enemy's throw accuracy, percent
    float enemySpread = 15.0f;             // each enemy's miss angle, degrees
    std::vector<EnemyInfo> enemies;        // one per enemy for level numbers up to 20

    // Refuses a location that names no fight scene, too few rows for the random count and
    // an enemy name that names no template (see the rules above). Runs when the record is
    // read; the reader's message adds the file and the level ("levels[3]").
    void Validate() const;

    // Most enemies the random count (infSpawnRndCountEnemies) spawns.
    static constexpr int kMaxRandomCount = 3;
};

struct LevelsSettings {
    std::vector<LevelInfo> levels;   // in play order
    std::vector<float> playerSpeed;  // the player's base move speed, indexed like `levels`

    // Refuses an empty catalogue and one with levels that have no player speed.
    void Validate() const;
};

}  // namespace pb
