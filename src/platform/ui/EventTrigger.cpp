#include "platform/ui/EventTrigger.h"

#include "platform/assets/Registry.h"

namespace pb {

REGISTER_ENUM(EventTriggerType, PointerDown, PointerUp, PointerClick, BeginDrag, Drag, EndDrag);
REGISTER_RECORD(EventTriggerEntry, FIELD(eventID), FIELD(callback));
REGISTER_COMPONENT(EventTrigger, FIELD(triggers));

void EventTrigger::Fire(EventTriggerType type) const {
    // By index: a call may change this trigger's list.
    for (size_t i = 0; i < triggers.size(); ++i)
        if (triggers[i].eventID == type) triggers[i].callback.Invoke();
}

}  // namespace pb
