#pragma once
// A button: a click on its element (press and release on it, see EventSystem) invokes
// onClick while the button is interactable and enabled on an active object. The button
// takes the pointer through a Graphic on its object or below it (usually an Image).
// One observer for the whole run (the game's tap sound) hears every click that invokes a
// button, after its onClick calls.
#include "platform/core/Component.h"
#include "platform/ui/Event.h"
#include "platform/ui/IPointerClickHandler.h"

#include <functional>
#include <utility>

namespace pb {

class Button : public Behaviour, public IPointerClickHandler {
public:
    bool interactable = true;
    Event onClick;

    bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
    void OnPointerClick(PointerEventData& eventData) override;

    // nullptr: none.
    static void SetClickObserver(std::function<void(Button&)> observer) { clickObserver_ = std::move(observer); }

private:
    static inline std::function<void(Button&)> clickObserver_;
};

}  // namespace pb
