/*
 * Lets through only clicks of pointer button 0 on an interactable button, running onClick before
 * the shared observer.
 */
#include "platform/ui/Button.h"

#include "platform/assets/Registry.h"

namespace pb {

REGISTER_COMPONENT(Button, FIELD(interactable), FIELD(onClick));

void Button::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != 0 || !IsInteractable()) return;
    onClick.Invoke();
    if (clickObserver_) clickObserver_(*this);
}

}  // namespace pb
