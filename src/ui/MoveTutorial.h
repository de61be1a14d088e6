#pragma once
// ui/MoveTutorial.h — the touch-to-continue overlay of a fight. The enemy spawner shows it
// after 5 s without input; the first touch (or primary button press) while it is shown
// invokes endAction and hides the overlay again. The action stays set, so every later
// dismissal invokes it again.
#include "platform/core/Component.h"

#include <functional>

namespace pb {

class MoveTutorial : public Behaviour {
public:
    // Invoked on every dismissal; set by the enemy spawner; may be empty.
    std::function<void()> endAction;

    // Shows the overlay's object (nothing changes when it is already shown).
    void Show();

protected:
    void Update() override;
};

}  // namespace pb
