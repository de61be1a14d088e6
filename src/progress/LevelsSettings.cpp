#include "progress/LevelsSettings.h"

#include "platform/assets/AssetError.h"
#include "platform/assets/Registry.h"
#include "progress/LevelsController.h"

#include <string>

namespace pb {

void LevelInfo::Validate() const {
    const auto sceneCount = static_cast<int32_t>(LevelsController::levelNames.size());
    if (location < 0 || location >= sceneCount)
        throw AssetError("location " + std::to_string(location) + " is not a fight scene (expected 0.." +
                         std::to_string(sceneCount - 1) + ")");
}

void LevelsSettings::Validate() const {
    if (levels.empty()) throw AssetError("levels is empty: the catalogue needs at least one level");
    if (playerSpeed.size() < levels.size()) {
        // Name the first level without a speed; the player controller reads entry CurrLevelNum.
        const size_t first = playerSpeed.size();
        throw AssetError("playerSpeed has " + std::to_string(playerSpeed.size()) + " entries for " +
                         std::to_string(levels.size()) + " levels: levels[" + std::to_string(first) +
                         "] has no playerSpeed[" + std::to_string(first) + "]");
    }
}

REGISTER_RECORD(EnemyInfo, FIELD(hp), FIELD(spawnPoint), FIELD(startMoveTriggerIndex), FIELD(isStay),
                FIELD(triggerNextEmenyAfterDie), FIELD(moveWhenPlayerEnterTrigger));

REGISTER_RECORD(LevelInfo, FIELD(location), FIELD(atkRangeMod), FIELD(infSpawnRndCountEnemies), FIELD(flipView),
                FIELD(useCustomCamView), FIELD(camView), FIELD(enemyName), FIELD(enemyAcc), FIELD(enemySpread),
                FIELD(enemies));

REGISTER_RECORD(LevelsSettings, FIELD(levels), FIELD(playerSpeed));

}  // namespace pb
