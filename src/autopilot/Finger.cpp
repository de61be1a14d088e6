#include "autopilot/Finger.h"

#include "platform/input/InputInjector.h"

namespace pb {

void Finger::Tap(Vector2 point) {
    Lift();
    InputInjector::Press(id, point);
    down = true;
    tapping = true;
    position = point;
    ++taps;
}

void Finger::Hold(Vector2 point) {
    if (tapping) Lift();
    if (!down) {
        InputInjector::Press(id, point);
        down = true;
    } else {
        InputInjector::Move(id, point);
    }
    position = point;
}

void Finger::Lift() {
    if (!down) return;
    InputInjector::Release(id);
    down = false;
    tapping = false;
}

void Finger::Tick() {
    // The press was queued before the last frame and applied at its start: releasing now
    // lands in the next frame, one frame after the press.
    if (tapping) Lift();
}

}  // namespace pb
