#include "player/PillowSwitcher.h"

#include "platform/assets/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"
#include "player/PillowBit.h"
#include "player/PillowFly.h"
#include "sound/SoundBoard.h"

namespace pb {

void PillowSwitcher::OnCreate() {
    idlePResnderer = idleP->GetComponent<MeshRenderer>();
    // The melee pillow is usually hidden when the scene starts: look below it either way.
    bitPResnderer = bitP->GetComponentInChildren<MeshRenderer>(true);
    // Our own copy of the material, so that recolouring the hand pillows never recolours
    // other pillows that share the material asset (the bots' pillows do).
    defaultPillowColor = idlePResnderer->material().color;
}

void PillowSwitcher::OnStart() { throwSP = throwP; }

void PillowSwitcher::Punch() {
    idleP->SetActive(false);
    bitP->SetActive(true);
    SoundBoard::Play(SoundBoard::Sound::Swing);
}

void PillowSwitcher::PunchEnd() {
    bitP->SetActive(false);
    idleP->SetActive(true);
    if (auto* bit = bitP->GetComponentInChildren<PillowBit>(true)) bit->ResetTargets();
}

void PillowSwitcher::Throw() {
    idleP->SetActive(false);
    GameObject& pillow = *throwSP;
    if (auto* fly = pillow.GetComponent<PillowFly>())
        fly->SetInst(nextPillowIsSpecial ? specialPillowColor : defaultPillowColor, nextPillowIsSpecial);
    pillow.SetActive(true);
    SetDefaultPillow();
    SoundBoard::Play(SoundBoard::Sound::Throw);
}

void PillowSwitcher::ThrowEnd() { idleP->SetActive(true); }

void PillowSwitcher::SetBlackPillow() {
    nextPillowIsSpecial = true;
    Recolour(specialPillowColor);
}

void PillowSwitcher::SetDefaultPillow() {
    nextPillowIsSpecial = false;
    Recolour(defaultPillowColor);
}

void PillowSwitcher::SetNewThrowPillow(GameObject& g) { throwSP = g; }

void PillowSwitcher::Recolour(Color c) {
    idlePResnderer->material().color = c;
    bitPResnderer->material().color = c;
}

REGISTER_COMPONENT(PillowSwitcher, FIELD(idleP), FIELD(bitP), FIELD(throwP));

}  // namespace pb
