#pragma once
// Pointer handler: OnPointerUp runs when a pointer that pressed on this element lifts,
// wherever it is by then, or is cancelled.
// Components derived from it receive the call while they are enabled on an active
// object. The event goes to the element under the pointer, or to its nearest ancestor
// that has a handler of this kind.
#include "platform/ui/PointerEventData.h"

namespace pb {

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};

}  // namespace pb
