#include "enemies/EmojeSwitcher.h"

#include "enemies/CircleMovement.h"
#include "platform/assets/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/ui/Image.h"

#include <stdexcept>
#include <string>

namespace pb {

void EmojeSwitcher::OnCreate() {
    // The displays of the previous scene go; the spawner creates all displays of a fight
    // in one creation hook, so every one of them is created before any first frame.
    emojeSwitchers.clear();
}

void EmojeSwitcher::OnStart() {
    emojeSwitchers.emplace_back(this);
    if (const Transform* bot = enemy.Get())
        delta = transform().position() - bot->position();
    else
        Log::Warning("EmojeSwitcher on '{}' has no enemy to follow", gameObject().Path());
    currEmojeIndex = 0;
    // No show cycle for the first emoji: it stays until another one replaces it.
    Emoje(0).SetActive(true);
}

void EmojeSwitcher::LateUpdate() {
    if (const Transform* bot = enemy.Get()) transform().SetPosition(bot->position() + delta);
}

void EmojeSwitcher::SetEmoje(int index) {
    if (isDisabled || index == currEmojeIndex) return;
    if (emojeCo) {
        // Only the latest request made during a cycle survives.
        readyNextEmoje = true;
        nextEmojeIndex = index;
        return;
    }
    GameObject& shown = Emoje(currEmojeIndex);
    const CircleMovement* oldCircle = shown.GetComponent<CircleMovement>();
    const float angle = oldCircle ? oldCircle->GetAngle() : 0.0f;
    shown.SetActive(false);

    // A request stored during the last cycle is shown in place of this one.
    if (readyNextEmoje) {
        index = nextEmojeIndex;
        readyNextEmoje = false;
    }
    currEmojeIndex = index;
    GameObject& next = Emoje(index);
    // The new emoji goes on circling where the hidden one was.
    if (auto* circle = next.GetComponent<CircleMovement>()) circle->SetAngle(angle);
    next.SetActive(true);
    emojeCo = StartRoutine(ShowEmoje());
}

void EmojeSwitcher::SetEmojeAll(int i) {
    // By index: the list changes only in creation and first-frame hooks, never in here.
    for (size_t k = 0; k < emojeSwitchers.size(); ++k)
        if (EmojeSwitcher* s = emojeSwitchers[k].Get()) s->SetEmoje(i);
}

void EmojeSwitcher::Disable() {
    if (isDisabled) return;
    StopAllRoutines();
    emojeCo = {};
    isDisabled = true;
    for (const Ref<GameObject>& e : emojes)
        if (GameObject* go = e.Get()) go->SetActive(false);
}

Routine EmojeSwitcher::ShowEmoje() {
    const float show = Random::Range(minShowTime, maxShowTime);
    const float hide = Random::Range(minRestTime, maxRestTime);
    co_await WaitSeconds(show);
    Emoje(currEmojeIndex).SetActive(false);
    co_await WaitSeconds(hide);
    emojeCo = {};
}

GameObject& EmojeSwitcher::Emoje(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= emojes.size())
        throw std::out_of_range("EmojeSwitcher on '" + gameObject().Path() + "': no emoji " +
                                std::to_string(index) + " (emojes has " + std::to_string(emojes.size()) +
                                " entries)");
    return *emojes[static_cast<size_t>(index)];
}

REGISTER_COMPONENT(EmojeSwitcher, FIELD(hpbar), FIELD(emojes));

}  // namespace pb
