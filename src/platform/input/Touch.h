#pragma once
// One finger on the screen as the game sees it in the current frame. A plain value:
// game code may keep a copy, which does not change afterwards.
#include "platform/core/Math.h"
#include "platform/input/TouchPhase.h"

namespace pb {

struct Touch {
    int fingerId = 0;             // stable while the finger stays down
    Vector2 position{};           // pixels, origin at the bottom-left corner of the screen
    Vector2 deltaPosition{};      // movement since the previous frame (zero unless Moved)
    TouchPhase phase = TouchPhase::Began;
};

}  // namespace pb
