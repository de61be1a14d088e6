#include "camera/LookAt.h"

#include "platform/assets/Registry.h"
#include "platform/core/Transform.h"

namespace pb {

void LookAt::LateUpdate() {
    // Without a target (not set, or gone) the object keeps its last heading.
    if (const Transform* t = lookat.Get()) transform().LookAt(t->position(), Vector3::up());
}

REGISTER_COMPONENT(LookAt, FIELD(lookat));

}  // namespace pb
