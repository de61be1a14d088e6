#pragma once
// autopilot/CityPilot.h — the scripted player's hand on the city map. One finger works the
// walker's floating joystick: it presses on the joystick's touch area, holds until the
// joystick shows, then drags so that the walker turns towards the city hint's target marker
// (sideways deflection by how far the target lies off the walker's facing) and walks on
// (forward deflection, slower while the target is well off to one side). It lets go once
// the walker has been stopped, which is what a portal does when it fires.
//
// Not a component: the autopilot calls Tick() before every frame of a city visit.
#include "autopilot/Finger.h"
#include "autopilot/StickGrip.h"
#include "platform/core/Math.h"

namespace pb {

class Hint;
class PlayerMovement;

class CityPilot {
public:
    // Degrees off the facing at which the stick is fully sideways.
    static constexpr float kFullTurnDegrees = 20.0f;
    // Beyond this many degrees off, the walker walks slowly while it turns.
    static constexpr float kSlowDegrees = 35.0f;

    explicit CityPilot(Finger& stickFinger) : stick(stickFinger) {}

    // Steers for the coming frame.
    void Tick();
    // The stick deflection (x sideways, y forward, each in -1..1) that heads a walker at
    // `position` facing `forward` for `target`.
    static Vector2 StickFor(Vector3 position, Vector3 forward, Vector3 target);

    // The walker was seen stopped by a portal.
    bool Arrived() const { return arrived; }

private:
    Finger& stick;
    StickGrip grip;
    bool arrived = false;
};

}  // namespace pb
