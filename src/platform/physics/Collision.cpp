/*
 * Defines the accessor here because it needs Collider's full type; collider must be non-null.
 */
#include "platform/physics/Collision.h"

#include "platform/physics/Collider.h"

namespace pb {

Transform& Collision::transform() const { return collider->transform(); }

}  // namespace pb
