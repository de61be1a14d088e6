#pragma once
// A button: a click on its element (press and release on it, see EventSystem) invokes
// onClick while the button is interactable and enabled on an active object. The button
// takes the pointer through a Graphic on its object or below it (usually an Image).
#include "platform/core/Component.h"
#include "platform/ui/Event.h"
#include "platform/ui/IPointerClickHandler.h"

namespace pb {

class Button : public Behaviour, public IPointerClickHandler {
public:
    bool interactable = true;
    Event onClick;

    bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
    void OnPointerClick(PointerEventData& eventData) override;
};

}  // namespace pb
