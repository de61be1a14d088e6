/*
 * Registers the plain joystick under its Joystick base, adding no behaviour.
 */
#include "player/FixedJoystick.h"

#include "platform/assets/Registry.h"

namespace pb {

REGISTER_COMPONENT_BASE(FixedJoystick, Joystick);

}  // namespace pb
