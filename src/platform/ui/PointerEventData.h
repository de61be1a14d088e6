#pragma once
// What a pointer handler is told about one pointer: a finger (pointerId = its finger id)
// or the mouse (pointerId = kMousePointerId). The targets are weak references: an
// object destroyed during the gesture reads as empty.
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace pb {

struct PointerEventData {
    static constexpr int kMousePointerId = -1;

    int pointerId = 0;
    int button = 0;                 // mouse button; 0 for fingers
    Vector2 position{};             // screen pixels, origin bottom-left
    Vector2 delta{};                // movement since the previous frame
    Vector2 pressPosition{};        // where the press began
    bool dragging = false;          // a drag has begun (moved beyond the drag threshold)
    bool eligibleForClick = false;  // a release on the pressed element still counts as a click

    Ref<GameObject> pointerPressRaycast;    // element hit by the press
    Ref<GameObject> pointerCurrentRaycast;  // element hit by the latest press or release
    Ref<GameObject> pointerPress;           // object that handled the press (pointer down)
    Ref<GameObject> pointerClick;           // object that gets the click
    Ref<GameObject> pointerDrag;            // object that gets the drag
};

}  // namespace pb
