#pragma once
// Feeds input events as a device would: the autopilot, tests and the window's device
// back end use it. Events are queued and applied at the start of the next frame (see
// InputModule for how phases follow their order). Positions are pixels with the origin
// at the bottom-left corner of the screen. Needs a running Engine.
#include "platform/core/Math.h"
#include "platform/input/KeyCode.h"

namespace pb {

class InputInjector {
public:
    // Fingers (ids from 0).
    static void Press(int finger, Vector2 position);
    static void Move(int finger, Vector2 position);
    static void Release(int finger);
    static void Cancel(int finger);
    static void CancelAll();

    // Mouse buttons 0..2 and the mouse position.
    static void PressMouse(int button, Vector2 position);
    static void MoveMouse(Vector2 position);
    static void ReleaseMouse(int button);

    static void PressKey(KeyCode key);
    static void ReleaseKey(KeyCode key);

    // Events still waiting for a frame.
    static int PendingCount();
};

}  // namespace pb
