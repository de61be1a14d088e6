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

std::string PanelNote::Note() const {
    const UpgradePanel* panel = GetComponent<UpgradePanel>();
    if (!panel) return {};
    if (panel->IsMaxLevel()) return "MAX";
    const int opens = GameMath::GetSkillInfo(panel->skillType).levelToOpen;
    if (SystemData::GetTotalLvl() < opens) return "OPENS AT LEVEL " + std::to_string(opens);
    return {};
}

void PanelNote::LateUpdate() {
    // A purchase on any panel, or a new level, can change it: worked out every frame, the
    // labels touched only when it changes.
    const std::string now = Note();
    if (now == shown) return;
    shown = now;
    if (note) {
        note->text = now;
        note->SetEnabled(!now.empty());
    }
    if (price) price->SetEnabled(now.empty());
}

}  // namespace pb
