#pragma once
// What the game reads of the input devices in the current frame. Touches are listed in
// the order their fingers landed. The primary pointer (mouse button 0) is held by a
// mouse or by the first finger on the screen. Without an input module (nothing has
// been injected or polled yet) every query answers "no input".
#include "platform/core/Math.h"
#include "platform/input/KeyCode.h"
#include "platform/input/Touch.h"

#include <vector>

namespace pb {

class Input {
public:
    // Fingers on the screen this frame, including those that lifted in this frame.
    static int touchCount();
    // A copy of touch `index` (0 = the earliest finger still listed); std::out_of_range
    // when there is no such touch.
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();

    // Mouse buttons 0 (primary), 1 (secondary), 2 (middle): held, pressed this frame,
    // released this frame.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    // Pixels, origin at the bottom-left corner: where the primary finger is while it drives
    // the pointer (and in the frame it lifts), else where the mouse last moved or pressed;
    // it stays there until one of them moves it.
    static Vector2 mousePosition();

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();
};

}  // namespace pb
