#include "progress/LevelsController.h"

#include "platform/assets/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "progress/SystemData.h"

#include <stdexcept>

namespace pb {

int LevelsController::CurrLevelNum() const {
    const int count = static_cast<int>(LevelsSettings().levels.size());
    // A catalogue read from data is never empty; one built in code might be.
    if (count == 0) throw std::out_of_range("LevelsController: the catalogue has no levels");
    const int level = SystemData::GetTotalLvl();

    if (level > lastOrderedLevel) {
        const int index = SystemData::RandomLevelIndex();
        // Only an edited save file (or a catalogue that shrank since the draw) holds an
        // index outside the catalogue. Play the first level rather than read past the list.
        if (index < 0 || index >= count) {
            Log::Warning("LevelsController: saved randomLevelIndex {} is outside the catalogue of {} levels; "
                         "playing level index 0",
                         index, count);
            return 0;
        }
        return index;
    }

    // Level numbers start at 1 in play. A number of 0 or below comes only from an edited
    // save file; its remainder would be negative, so it is played as level 1.
    if (level < 1) {
        Log::Warning("LevelsController: level number {} is below 1; playing it as level 1", level);
        return 0;
    }
    return (level - 1) % count;
}

const pb::LevelsSettings& LevelsController::LevelsSettings() const {
    if (!levelsSettings)
        throw MissingReference("missing reference: levelsSettings is not set on LevelsController of '" +
                               gameObject().Path() + "'");
    return *levelsSettings;
}

const LevelInfo& LevelsController::CurrLevel() const {
    return LevelsSettings().levels[static_cast<size_t>(CurrLevelNum())];
}

std::string LevelsController::StartLevel(bool loadScene) {
    const LevelInfo& level = CurrLevel();
    // A catalogue read from data has its locations checked; one built in code may not.
    if (level.location < 0 || static_cast<size_t>(level.location) >= levelNames.size())
        throw std::out_of_range("LevelsController: location " + std::to_string(level.location) +
                                " is not a fight scene");
    std::string sceneName(levelNames[static_cast<size_t>(level.location)]);

    SystemData::EnemyForTranslate = level.enemyName;
    if (loadScene) SceneManager::LoadScene(sceneName);
    return sceneName;
}

void LevelsController::NextLevel() { StartLevel(true); }

void LevelsController::RestartLevel() {
    SystemData::DecreaseLvl();
    StartLevel(true);
}

void LevelsController::RandomizeNextLevel() {
    const int count = static_cast<int>(LevelsSettings().levels.size());
    SystemData::RandomLevelIndex(Random::Range(0, count));
    SystemData::Save();
}

void LevelsController::OnCreate() {
    // A controller from an earlier scene lives on: this copy goes, with its object.
    if (Instance) {
        Object::Destroy(gameObject());
        return;
    }
    Instance = this;
    SceneManager::DontDestroyOnLoad(gameObject());
}

REGISTER_COMPONENT(LevelsController, FIELD(levelsSettings), METHOD(NextLevel), METHOD(RestartLevel),
                   METHOD(RandomizeNextLevel));

}  // namespace pb
