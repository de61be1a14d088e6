#pragma once
// ui/PanelNote.h — tells on an upgrade panel why it cannot be used when that is not the
// price: "MAX" once its skills are at their maximum, "OPENS AT LEVEL N" while the level
// number is below the first skill's opening level. The note takes the place of the price
// caption (hidden meanwhile; the panel still writes its price there); a panel that only
// lacks coins shows its price as before.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <string>

namespace pb {

class Text;
class UpgradePanel;

class PanelNote : public Behaviour {
public:
    // Designer-set.
    Ref<Text> price;  // the panel's price caption
    Ref<Text> note;   // the label shown instead of it

    // What the note says for this panel now ("" when the price shows).
    std::string Note() const;

protected:
    void LateUpdate() override;

private:
    static constexpr int kPrice = -1, kMax = 0;  // else: the level the panel opens at
    int State() const;

    int shown = -2;
};

}  // namespace pb
