/*
 * Swaps which of the three pillows is shown as a bot's attack runs. A punch shows bitP in place of
 * idleP until PunchEnd, while a throw hides idleP and sets throwP flying.
 */
#include "enemies/PillowEnemySwitcher.h"

#include "enemies/PillowEnemyFly.h"
#include "platform/assets/Registry.h"
#include "platform/core/GameObject.h"
#include "player/PillowBit.h"

namespace pb {

PillowEnemySwitcher::PillowEnemySwitcher() {
    idleP.SetFieldName("PillowEnemySwitcher.idleP");
    bitP.SetFieldName("PillowEnemySwitcher.bitP");
    throwP.SetFieldName("PillowEnemySwitcher.throwP");
}

void PillowEnemySwitcher::Punch() {
    idleP->SetActive(false);
    bitP->SetActive(true);
}

void PillowEnemySwitcher::PunchEnd() {
    bitP->SetActive(false);
    idleP->SetActive(true);
    // The punch pillow is hidden again by now: look below it either way.
    if (auto* bit = bitP->GetComponentInChildren<PillowBit>(true)) bit->ResetTargets();
}

void PillowEnemySwitcher::Throw() {
    idleP->SetActive(false);
    GameObject& pillow = *throwP;
    // Must come before SetActive(true): activation runs the pillow's OnEnable, which returns at
    // once while the pillow is still inert, so nothing would launch.
    if (auto* fly = pillow.GetComponent<PillowEnemyFly>()) fly->SetInst();
    pillow.SetActive(true);
}

void PillowEnemySwitcher::ThrowEnd() { idleP->SetActive(true); }

void PillowEnemySwitcher::SetNewThrowPillow(GameObject& g) { throwP = g; }

REGISTER_COMPONENT(PillowEnemySwitcher, FIELD(idleP), FIELD(bitP), FIELD(throwP));

}  // namespace pb
