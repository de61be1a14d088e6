#pragma once
// The level catalogue's controller. One persistent object in the start scene carries it
// for the whole run (copies placed in later scenes remove themselves). It turns the level
// number of the progress store into a catalogue index, loads the fight scene of that
// level and tells the rest of the game which enemy the level uses.
//
// Level numbers 1..20 play the catalogue in order, starting over when it has fewer than
// 20 levels; from 21 on every level is the catalogue entry drawn by RandomizeNextLevel
// and kept in the save file.
#include "platform/assets/AssetRef.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "progress/LevelsSettings.h"

#include <array>
#include <string>
#include <string_view>

namespace pb {

class LevelsController : public Behaviour {
public:
    // Designer-set: the catalogue ("levels/LevelsSettings"). The enemy spawner holds the
    // same one.
    DataAsset<pb::LevelsSettings> levelsSettings;

    // The live controller, set by the first controller's creation hook.
    static inline Ref<LevelsController> Instance;
    // Fight scenes by LevelInfo::location.
    static constexpr std::array<std::string_view, 10> levelNames{
        "Parking", "SwimmingPool", "Ring", "Stadium", "Kitchen", "Basketball", "Roof", "Parking1", "SwimmingPool1",
        "LongRoad"};
    // The last level number that follows the catalogue's order; later ones are drawn.
    static constexpr int lastOrderedLevel = 20;

    // Catalogue index of the level to play (see the class comment). Never out of range:
    // a saved draw outside the catalogue, or a level number below 1 (both only from an
    // edited save file), plays index 0 and logs a warning.
    int CurrLevelNum() const;
    // The catalogue. Throws MissingReference when levelsSettings is not set.
    const pb::LevelsSettings& LevelsSettings() const;
    // The catalogue entry CurrLevelNum.
    const LevelInfo& CurrLevel() const;

    // Prepares the current level: the progress store's EnemyForTranslate becomes the
    // level's enemy; with loadScene the level's fight scene replaces the current scene.
    // Returns that scene's name either way.
    std::string StartLevel(bool loadScene);
    // Loads the current level (the level number was raised by the won fight).
    void NextLevel();
    // Plays the previous level number again: lowers it by one, then loads that level.
    void RestartLevel();
    // Draws the catalogue index used above level 20 and saves the progress.
    void RandomizeNextLevel();

protected:
    void OnCreate() override;
};

}  // namespace pb
