/*
 * Thins out the scene's props as this object is created. OnCreate first runs GroupFault over all
 * three lists, then takes one through ChosenList. For each of its groups without a fault it calls
 * Execute, which deactivates objects, and then DestroyInactive, which removes the inactive ones.
 * The checks come first because their results decide which groups may run.
 */
#include "world/LevelIteamsManager.h"

#include "platform/assets/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "progress/LevelsController.h"
#include "progress/SystemData.h"
#include "world/SceneActivity.h"

#include <algorithm>
#include <string>

namespace pb {

namespace {

std::string SceneName(const GameObject& go) { return go.scene() ? go.scene()->name() : std::string("(no scene)"); }

}  // namespace

bool LevelIteamsManager::GroupFault(const std::vector<ItemsSettings>& list, const char* listName, size_t index) const {
    const ItemsSettings& group = list[index];
    const std::string where = SceneName(gameObject()) + ": " + gameObject().Path() + ": LevelIteamsManager." +
                              listName + "[" + std::to_string(index) + "]";
    bool fault = false;
    // No early exit: each missing object gets its own error line.
    for (size_t j = 0; j < group.objects.size(); ++j) {
        if (group.objects[j]) continue;
        Log::Error("{}.objects[{}]: the object is missing (null or destroyed); the group is left as it stands", where,
                   j);
        fault = true;
    }
    if (!group.hideAll && !group.hideOrShowAll) {
        const int n = static_cast<int>(group.objects.size());
        // Clamped as RandomShow does it, so the check sees the range that will be used. With 3
        // objects, [2, 5] becomes [2, 3] and passes, while [4, 5] becomes [4, 3] and is a fault.
        const int y = std::min(group.countRange.y, n);
        if (group.countRange.x > y) {
            Log::Error("{}.countRange: x {} exceeds y {} ({} objects); the group is left as it stands", where,
                       group.countRange.x, y, n);
            fault = true;
        }
    }
    return fault;
}

std::vector<ItemsSettings>& LevelIteamsManager::ChosenList() {
    if (useOnlyFirst) return firstLevel;
    // Strictly above the limit: a total of 20 still goes on to the flipView choice, 21 does not.
    if (SystemData::GetTotalLvl() > afterAllLevelsFrom) return afterAllLevels;
    const LevelsController* levels = LevelsController::Instance.Get();
    if (!levels) {
        Log::Error("{}: {}: LevelIteamsManager: no level catalogue controller to read flipView from; firstLevel is used",
                   SceneName(gameObject()), gameObject().Path());
        return firstLevel;
    }
    return levels->CurrLevel().flipView ? secondLevel : firstLevel;
}

void LevelIteamsManager::OnCreate() {
    // Every list is checked, so a fault shows on any visit, not only on the visit that uses it.
    std::vector<bool> faulty[3];
    const std::pair<std::vector<ItemsSettings>*, const char*> lists[3] = {
        {&firstLevel, "firstLevel"}, {&secondLevel, "secondLevel"}, {&afterAllLevels, "afterAllLevels"}};
    for (int l = 0; l < 3; ++l) {
        const std::vector<ItemsSettings>& list = *lists[l].first;
        for (size_t i = 0; i < list.size(); ++i) faulty[l].push_back(GroupFault(list, lists[l].second, i));
    }

    std::vector<ItemsSettings>& chosen = ChosenList();
    // ChosenList returns a reference to one of the members, so comparing addresses finds its row
    // in faulty; 0, 1 and 2 must keep the order of lists above.
    const int l = &chosen == &firstLevel ? 0 : &chosen == &secondLevel ? 1 : 2;
    for (size_t i = 0; i < chosen.size(); ++i) {
        if (faulty[l][i]) continue;
        chosen[i].Execute();
        DestroyInactive(chosen[i]);
    }
}

void LevelIteamsManager::DestroyInactive(const ItemsSettings& itemsSettings) {
    for (const Ref<GameObject>& ref : itemsSettings.objects) {
        GameObject* go = ref.Get();
        // ActiveInScene also looks at the ancestors, so an object whose own flag is on but whose
        // parent is off is destroyed too.
        if (go && !ActiveInScene(*go)) Object::Destroy(*go);
    }
}

REGISTER_COMPONENT(LevelIteamsManager, FIELD(useOnlyFirst), FIELD(firstLevel), FIELD(secondLevel),
                   FIELD(afterAllLevels));

}  // namespace pb
