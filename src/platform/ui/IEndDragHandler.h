#pragma once
// Pointer handler: OnEndDrag runs when the dragging pointer lifts or is cancelled.
// Components derived from it receive the call while they are enabled on an active
// object. The event goes to the element under the pointer, or to its nearest ancestor
// that has a handler of this kind.
#include "platform/ui/PointerEventData.h"

namespace pb {

class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};

}  // namespace pb
