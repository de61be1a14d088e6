#pragma once
// The player's progress as stored in the save file. The fields, in this order, are also
// the file's keys in the order they are written. A new record is empty: numbers 0, flags
// false, no scene name.
#include <cstdint>
#include <string>

namespace pb {

struct SaveDataToFile {
    int32_t scores = 0;            // coin balance
    std::string sceneName;         // target location on the city map
    int32_t lvls = 0;              // number of the level to play next, from 1
    bool firstLaunch = false;      // true until the intro of the first fight has finished
    int32_t randomLevelIndex = 0;  // catalogue index drawn for levels above 20
    int32_t atkRangeLvl = 0;
    int32_t atkSpeedLvl = 0;
    int32_t moveSpeedLvl = 0;
    int32_t accLvl = 0;
    int32_t hpLvl = 0;

    friend bool operator==(const SaveDataToFile&, const SaveDataToFile&) = default;
};

}  // namespace pb
