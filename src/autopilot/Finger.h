#pragma once
// autopilot/Finger.h — one finger of the scripted player on the real input path. It holds
// and drags (the joystick) or taps (a press now, the release one frame later, so the event
// system sees a press and a release over the same element, as from a quick real tap).
// Positions are screen pixels, origin bottom-left. Call Tick() once before every frame.
#include "platform/core/Math.h"

namespace pb {

class Finger {
public:
    explicit Finger(int fingerId) : id(fingerId) {}

    // Press at `point` now and let go before the frame after next.
    void Tap(Vector2 point);
    // Press at `point` when the finger is up, else move it there: a held finger reports a
    // move every call, also when it stays where it is.
    void Hold(Vector2 point);
    // Let go (nothing when the finger is up).
    void Lift();
    // Completes a tap that was pressed before the previous frame.
    void Tick();

    bool IsDown() const { return down; }
    // A tap is pressed and not yet released.
    bool IsTapping() const { return tapping; }
    // Where the finger is or last was.
    Vector2 Position() const { return position; }
    int Id() const { return id; }
    int Taps() const { return taps; }

private:
    int id;
    bool down = false;
    bool tapping = false;
    Vector2 position{};
    int taps = 0;
};

}  // namespace pb
