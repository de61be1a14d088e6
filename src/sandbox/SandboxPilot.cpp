/*
 * Each frame it copies the tuning fields to the fight pilot and lets it steer, so a field changed
 * during the run counts from the next frame.
 */
#include "sandbox/SandboxPilot.h"

#include "platform/assets/Registry.h"
#include "player/FloatingJoystick.h"
#include "player/PlayerAttack.h"
#include "player/PlayerController.h"

namespace pb {

REGISTER_COMPONENT(SandboxPilot, FIELD(player), FIELD(joystick), FIELD(attack), FIELD(stayIdle), FIELD(approachDistance),
                   FIELD(dodgeTime), FIELD(dodgeRange), FIELD(circleTime), FIELD(pressPoint), FIELD(dragPixels));

void SandboxPilot::Tune() {
    pilot.approachDistance = approachDistance;
    pilot.dodgeTime = dodgeTime;
    pilot.dodgeRange = dodgeRange;
    pilot.circleTime = circleTime;
    pilot.pressPoint = pressPoint;
    pilot.dragPixels = dragPixels;
    pilot.wobbleUnits = 0;
}

void SandboxPilot::Update() {
    if (stayIdle) return;
    if (!PlayerController::GetCanMove()) {
        // Merely skipping Fight() would leave the pilot in the middle of a drag while the player
        // cannot move.
        pilot.Stop();
        return;
    }
    Tune();
    pilot.Fight(*player, attack.Get(), joystick.Get());
}

void SandboxPilot::OnDisable() { pilot.Stop(); }

}  // namespace pb
