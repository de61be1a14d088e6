/*
 * Registers the probe so that clips can name its members.
 */
#include "animation/AnimProbe.h"

#include "platform/assets/Registry.h"

namespace pb {
REGISTER_COMPONENT(AnimProbe, FIELD(fillAmount), FIELD(count), METHOD(Tick), METHOD(Ping));
}  // namespace pb
