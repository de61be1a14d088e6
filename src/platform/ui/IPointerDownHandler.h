#pragma once
// Pointer handler: OnPointerDown runs when a pointer presses on this element (or on a child
// that does not handle presses itself).
// Components derived from it receive the call while they are enabled on an active
// object. The event goes to the element under the pointer, or to its nearest ancestor
// that has a handler of this kind.
#include "platform/ui/PointerEventData.h"

namespace pb {

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};

}  // namespace pb
