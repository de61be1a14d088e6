#pragma once
// The pointer events an EventTrigger can forward to designer-set calls.
namespace pb {

enum class EventTriggerType { PointerDown, PointerUp, PointerClick, BeginDrag, Drag, EndDrag };

}  // namespace pb
