#pragma once
// Pointer handler: OnPointerClick runs when a pointer presses and lifts on this element.
// Components derived from it receive the call while they are enabled on an active
// object. The event goes to the element under the pointer, or to its nearest ancestor
// that has a handler of this kind.
#include "platform/ui/PointerEventData.h"

namespace pb {

class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};

}  // namespace pb
