#include "ui/PanelNote.h"

#include "platform/assets/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"
#include "progress/GameMath.h"
#include "progress/SystemData.h"
#include "ui/UpgradePanel.h"

#include <string>

namespace pb {

REGISTER_COMPONENT(PanelNote, FIELD(price), FIELD(note));

int PanelNote::State() const {
    const UpgradePanel* panel = GetComponent<UpgradePanel>();
    if (!panel) return kPrice;
    if (panel->IsMaxLevel()) return kMax;
    const int opens = GameMath::GetSkillInfo(panel->skillType).levelToOpen;
    return SystemData::GetTotalLvl() < opens ? opens : kPrice;
}

std::string PanelNote::Note() const {
    const int state = State();
    if (state == kPrice) return {};
    if (state == kMax) return "MAX";
    return "OPENS AT LEVEL " + std::to_string(state);
}

void PanelNote::LateUpdate() {
    // A purchase on any panel, or a new level, can change it: worked out every frame, the
    // labels touched (and the text made) only when it changes.
    const int state = State();
    if (state == shown) return;
    shown = state;
    if (note) {
        note->text = Note();
        note->SetEnabled(state != kPrice);
    }
    if (price) price->SetEnabled(state == kPrice);
}

}  // namespace pb
