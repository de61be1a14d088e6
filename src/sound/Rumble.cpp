/*
 * Reads the vibration switch at each call, so a changed setting counts from the next pulse.
 */
#include "sound/Rumble.h"

#include "platform/input/Vibration.h"
#include "progress/Settings.h"

namespace pb {

void Rumble::HitTaken() {
    if (Settings::Current().vibration) Vibration::Pulse(hitStrength, hitSeconds);
}

void Rumble::Won() {
    if (Settings::Current().vibration) Vibration::Pulse(winStrength, winSeconds);
}

}  // namespace pb
