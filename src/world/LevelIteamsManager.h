#pragma once
// world/LevelIteamsManager.h — varies an arena's props from visit to visit. In the
// arena's creation hook (before any first-frame hook) it picks one of its three lists of
// prop groups by the level and lets each group hide some of its objects; every object of
// a group that is not active afterwards is destroyed. So the arena's navigation mesh,
// baked once the scene has been created, never holds a prop that was hidden.
//
// The list: firstLevel when useOnlyFirst is set; otherwise afterAllLevels once the saved
// level count is above 20; otherwise secondLevel when the current level record looks the
// other way (flipView); otherwise firstLevel.
//
// Designer data is checked first, every list of it, with one error line each naming the
// scene, this object and the field; a group with a fault is left as it stands and the
// arena plays on:
//   - an object of a group that is missing (null, or destroyed);
//   - a countRange whose x exceeds its y (y clamped to the number of objects), in a group
//     that uses the range (neither hideAll nor hideOrShowAll).
#include "platform/core/Component.h"
#include "world/ItemsSettings.h"

#include <string>
#include <vector>

namespace pb {

class LevelIteamsManager : public Behaviour {
public:
    // Designer-set.
    bool useOnlyFirst = false;                  // always use firstLevel
    std::vector<ItemsSettings> firstLevel;      // ordinary levels
    std::vector<ItemsSettings> secondLevel;     // levels whose record has flipView set
    std::vector<ItemsSettings> afterAllLevels;  // once the saved level count is above 20

    // Saved level counts above this one use afterAllLevels.
    static constexpr int afterAllLevelsFrom = 20;

    // Destroys every object of the group that is not active in the scene.
    void DestroyInactive(const ItemsSettings& itemsSettings);

protected:
    void OnCreate() override;

private:
    std::vector<ItemsSettings>& ChosenList();
    // The fault of group `index` of `list` (named `listName`), logged, or false when it has none.
    bool GroupFault(const std::vector<ItemsSettings>& list, const char* listName, size_t index) const;
};

}  // namespace pb
