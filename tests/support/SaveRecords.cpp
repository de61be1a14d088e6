/*
 * Fills a record whose five upgrade levels run from 5 down to 1, so swapped levels show in a
 * comparison.
 */
#include "support/SaveRecords.h"

namespace pb::test {

SaveDataToFile SampleSaveRecord() {
    SaveDataToFile d;
    d.scores = 4321;
    d.sceneName = "Kitchen";
    d.lvls = 27;
    d.firstLaunch = false;
    d.randomLevelIndex = 6;
    d.atkRangeLvl = 5;
    d.atkSpeedLvl = 4;
    d.moveSpeedLvl = 3;
    d.accLvl = 2;
    d.hpLvl = 1;
    return d;
}

}  // namespace pb::test
