#pragma once
// Designer-set calls for pointer events on any element:
//   { "type": "EventTrigger", "triggers": [ { "eventID": "PointerDown", "callback": [ call, ... ] } ] }
// Entries run in list order for their kind of event. The trigger handles every kind of
// pointer event on its object, so none of them goes on to the object's parents.
#include "platform/core/Component.h"
#include "platform/ui/EventTriggerEntry.h"
#include "platform/ui/IBeginDragHandler.h"
#include "platform/ui/IDragHandler.h"
#include "platform/ui/IEndDragHandler.h"
#include "platform/ui/IPointerClickHandler.h"
#include "platform/ui/IPointerDownHandler.h"
#include "platform/ui/IPointerUpHandler.h"

#include <vector>

namespace pb {

class EventTrigger : public Behaviour,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler {
public:
    std::vector<EventTriggerEntry> triggers;

    void OnPointerDown(PointerEventData&) override { Fire(EventTriggerType::PointerDown); }
    void OnPointerUp(PointerEventData&) override { Fire(EventTriggerType::PointerUp); }
    void OnPointerClick(PointerEventData&) override { Fire(EventTriggerType::PointerClick); }
    void OnBeginDrag(PointerEventData&) override { Fire(EventTriggerType::BeginDrag); }
    void OnDrag(PointerEventData&) override { Fire(EventTriggerType::Drag); }
    void OnEndDrag(PointerEventData&) override { Fire(EventTriggerType::EndDrag); }

private:
    void Fire(EventTriggerType type) const;
};

}  // namespace pb
