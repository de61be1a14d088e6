#include "progress/LevelsSettings.h"

#include "platform/assets/AssetError.h"
#include "platform/assets/Assets.h"
#include "platform/assets/Registry.h"
#include "platform/assets/Resources.h"
#include "progress/LevelsController.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace pb {

namespace {

// Resource folders of the enemy templates: the fighting bot and the intro figure.
constexpr const char* kTemplateFolders[] = {"Enemies", "EnemiesVisual"};

// Whether the assets carry a resource folder of that name (the enemy templates are installed).
bool HasResourceFolder(const char* folder) {
    std::error_code ec;
    return std::filesystem::is_directory(Assets::Root() / "resources" / folder, ec);
}

}  // namespace

void LevelInfo::Validate() const {
    const auto sceneCount = static_cast<int32_t>(LevelsController::levelNames.size());
    if (location < 0 || location >= sceneCount)
        throw AssetError("location " + std::to_string(location) + " is not a fight scene (expected 0.." +
                         std::to_string(sceneCount - 1) + ")");

    // The random count draws up to 3 enemies, and up to level 20 every enemy takes its row.
    if (infSpawnRndCountEnemies && enemies.size() < static_cast<size_t>(kMaxRandomCount))
        throw AssetError("enemies has " + std::to_string(enemies.size()) +
                         " rows, but infSpawnRndCountEnemies can spawn " + std::to_string(kMaxRandomCount) +
                         " enemies and each needs a row");

    // The enemy's name becomes part of a resource path: one plain name, no folders.
    if (enemyName.empty()) throw AssetError("enemyName is empty: the level needs an enemy template");
    if (enemyName.find('/') != std::string::npos || !detail::IsValidAssetName(enemyName))
        throw AssetError("enemyName \"" + enemyName + "\" is not a plain template name");
    for (const char* folder : kTemplateFolders) {
        const std::string path = std::string(folder) + "/" + enemyName;
        if (HasResourceFolder(folder) && !Resources::Exists(path))
            throw AssetError("enemyName \"" + enemyName + "\" names no template \"" + path + "\"");
    }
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
