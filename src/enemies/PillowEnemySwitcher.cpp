#include "enemies/PillowEnemySwitcher.h"

#include "enemies/PillowEnemyFly.h"
#include "platform/assets/Registry.h"
#include "platform/core/GameObject.h"
#include "player/PillowBit.h"
#include "sound/SoundBoard.h"

namespace pb {

PillowEnemySwitcher::PillowEnemySwitcher() {
    idleP.SetFieldName("PillowEnemySwitcher.idleP");
    bitP.SetFieldName("PillowEnemySwitcher.bitP");
    throwP.SetFieldName("PillowEnemySwitcher.throwP");
}

namespace {
// The bots' throws and swings sound a little softer than the player's own.
constexpr float botVolume = 0.7f;
}  // namespace

void PillowEnemySwitcher::Punch() {
    idleP->SetActive(false);
    bitP->SetActive(true);
    SoundBoard::Play(SoundBoard::Sound::Swing, botVolume);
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
    if (auto* fly = pillow.GetComponent<PillowEnemyFly>()) fly->SetInst();
    pillow.SetActive(true);
    SoundBoard::Play(SoundBoard::Sound::Throw, botVolume);
}

void PillowEnemySwitcher::ThrowEnd() { idleP->SetActive(true); }

void PillowEnemySwitcher::SetNewThrowPillow(GameObject& g) { throwP = g; }

REGISTER_COMPONENT(PillowEnemySwitcher, FIELD(idleP), FIELD(bitP), FIELD(throwP));

}  // namespace pb
