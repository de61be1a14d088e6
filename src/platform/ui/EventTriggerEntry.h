#pragma once
// One entry of an EventTrigger: the calls to make on one kind of pointer event.
#include "platform/ui/Event.h"
#include "platform/ui/EventTriggerType.h"

namespace pb {

struct EventTriggerEntry {
    EventTriggerType eventID = EventTriggerType::PointerClick;
    Event callback;
};

}  // namespace pb
