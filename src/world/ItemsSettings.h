#pragma once
// world/ItemsSettings.h — one prop group of an arena (a value record inside the props
// manager's lists): which of its objects stay shown on this visit.
//
//   { "hideAll": false, "hideOrShowAll": false, "countRange": [2, 5],
//     "objects": ["Props/Pots/Pot1", "Props/Pots/Pot2", "Props/Pots/Pot3"] }
//
// hideAll hides every object; hideOrShowAll hides all of them on one visit in three and
// keeps all of them otherwise; else between countRange.x and countRange.y objects (both
// included, y no more than the group has) stay shown and the others are hidden at random.
#include "platform/core/Math.h"
#include "platform/core/Object.h"

#include <vector>

namespace pb {

class GameObject;

struct ItemsSettings {
    bool hideAll = false;
    bool hideOrShowAll = false;
    Vector2Int countRange{};
    std::vector<Ref<GameObject>> objects;

    // hideOrShowAll hides everything when a draw in [0, hideOrShowAllChance) gives 0.
    static constexpr int hideOrShowAllChance = 3;
    // Random picks for one object to hide before that pass gives up.
    static constexpr int maxPicks = 100;

    // Hides objects by the rules above (deactivates them; destroying is the manager's).
    void Execute();
    // Deactivates every object of the group.
    void HideAll();
    // Keeps a random number of objects in countRange shown and hides the others at random;
    // clamps countRange.y to the number of objects first. Objects that are inactive
    // already are never picked.
    void RandomShow();
};

}  // namespace pb
