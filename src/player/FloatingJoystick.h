#pragma once
// player/FloatingJoystick.h — the fight and city joystick. It stays invisible until a finger
// has pressed and held for 0.16 s of scaled time; then its base shows up centred under the
// point the finger first touched, with the input starting at zero there, and it works as
// the plain joystick until the finger lifts, when it disappears and reports zero. A tap
// shorter than that never shows it. Drags are the base control's at all times.
// The steering keys follow the same rule: they steer (with the base left hidden) once held
// for 0.16 s of scaled time, so a short key tap, like a short tap, leaves the stick at zero.
#include "platform/core/Routine.h"
#include "platform/input/Touch.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/PointerEventData.h"

namespace pb {

class FloatingJoystick : public Joystick {
public:
    // How long a press is held before the joystick shows, scaled seconds.
    static constexpr float kHoldTime = 0.16f;

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;

    // Decides whether the press `eventData` becomes a joystick.
    Routine TimeCounting(PointerEventData eventData);

    // A press is being timed or the joystick is shown.
    bool IsActivated() const { return isActivated; }

protected:
    void OnStart() override;
    // A finger holds it from the press on, while the press is still being timed too.
    bool PointerHolds() const override { return isActivated || Joystick::PointerHolds(); }
    float KeyboardHoldTime() const override { return kHoldTime; }

private:
    Touch _touch;              // copy of touch 0 taken at the pointer-down
    bool isActivated = false;  // cleared on pointer-up
};

}  // namespace pb
