#pragma once
// player/FixedJoystick.h — the plain joystick, always shown where the scene puts it.
#include "platform/ui/Joystick.h"

namespace pb {

class FixedJoystick : public Joystick {};

}  // namespace pb
