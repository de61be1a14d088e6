#pragma once
// Pointer handler: OnBeginDrag runs when a pointer that pressed on this element has moved
// beyond the drag threshold.
// Components derived from it receive the call while they are enabled on an active
// object. The event goes to the element under the pointer, or to its nearest ancestor
// that has a handler of this kind.
#include "platform/ui/PointerEventData.h"

namespace pb {

class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};

}  // namespace pb
