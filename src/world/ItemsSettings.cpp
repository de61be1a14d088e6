#include "world/ItemsSettings.h"

#include "platform/assets/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "world/SceneActivity.h"

#include <algorithm>

namespace pb {

namespace {

bool Pickable(const GameObject* go) { return go && go->activeSelf() && ActiveInScene(*go); }

}  // namespace

void ItemsSettings::Execute() {
    if (hideAll) {
        HideAll();
    } else if (hideOrShowAll) {
        if (Random::Range(0, hideOrShowAllChance) == 0) HideAll();
    } else {
        RandomShow();
    }
}

void ItemsSettings::HideAll() {
    for (const Ref<GameObject>& ref : objects)
        if (GameObject* go = ref.Get()) go->SetActive(false);
}

void ItemsSettings::RandomShow() {
    const int n = static_cast<int>(objects.size());
    if (countRange.y > n) countRange.y = n;
    // Both ends included: y + 1 as the exclusive end (y is at most n here, so no overflow).
    const int keep = Random::Range(countRange.x, countRange.y + 1);
    if (n == 0) return;  // nothing to hide (a negative x would still ask for passes)
    const long long passes = static_cast<long long>(n) - keep;
    for (long long pass = 0; pass < passes; ++pass) {
        for (int pick = 0; pick < maxPicks; ++pick) {
            GameObject* go = objects[static_cast<size_t>(Random::Range(0, n))].Get();
            if (!Pickable(go)) continue;
            go->SetActive(false);
            break;
        }
    }
}

REGISTER_RECORD(ItemsSettings, FIELD(hideAll), FIELD(hideOrShowAll), FIELD(countRange), FIELD(objects));

}  // namespace pb
