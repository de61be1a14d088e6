#pragma once
// autopilot/StickGrip.h — a scripted finger on a floating joystick. The joystick shows only
// after a held press, centred where the finger landed, so a drag starts with a press at a
// point of the joystick's touch area and goes on from the next frame, measured from that
// point. The joystick reads its input from movement, so a held finger wobbles a little
// from side to side every frame.
#include "autopilot/Finger.h"
#include "platform/core/Math.h"

#include <optional>

namespace pb {

class Joystick;

struct StickGrip {
    Vector2 heldAt{};
    bool held = false;
    float wobbleSide = 1;

    // True when `finger` is down from a press of this grip, so the drag can go on.
    bool Ready(const Finger& finger) const { return held && finger.IsDown(); }
    // Presses `finger` at `at` (nothing when there is no point to press).
    void Press(Finger& finger, std::optional<Vector2> at);
    // Holds `finger` `offset` pixels from the press point, `wobble` pixels to one side, to
    // the other side the next time (no wobble when 0).
    void Drag(Finger& finger, Vector2 offset, float wobble);
    void Release(Finger& finger);
};

// The joystick's base radius on the screen (100 pixels when it has none) and its canvas's
// pixels per canvas unit (1 without a canvas).
struct StickScale {
    float radius = 100;
    float pixelsPerUnit = 1;
};
StickScale ScaleOf(const Joystick* joystick);

}  // namespace pb
