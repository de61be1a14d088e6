/*
 * Keeps a drag measured from one stored press point, and sizes it from the joystick's on-screen
 * rectangle and canvas scale.
 */
#include "autopilot/StickGrip.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"

namespace pb {

void StickGrip::Press(Finger& finger, std::optional<Vector2> at) {
    if (!at) return;
    heldAt = *at;
    held = true;
    finger.Hold(heldAt);
}

void StickGrip::Drag(Finger& finger, Vector2 offset, float wobble) {
    Vector2 to = heldAt + offset;
    if (wobble != 0) {
        // Flipped before use, so a wobble of 2 gives x shifts of -2, +2, -2; heldAt stays
        // unchanged, so they never add up.
        wobbleSide = -wobbleSide;
        to = to + Vector2{wobbleSide * wobble, 0};
    }
    finger.Hold(to);
}

void StickGrip::Release(Finger& finger) {
    finger.Lift();
    held = false;
}

StickScale ScaleOf(const Joystick* joystick) {
    StickScale s;
    if (const RectTransform* base = joystick ? joystick->background.Get() : nullptr) {
        const Rect r = base->GetScreenRect();
        // A base at most one pixel wide keeps the default radius of 100.
        if (r.width > 1) s.radius = r.width * 0.5f;
        if (const Canvas* canvas = base->RootCanvas()) s.pixelsPerUnit = canvas->GetScaleFactor();
    }
    return s;
}

}  // namespace pb
