#pragma once
// The result of a ray cast: the collider hit, where, and how far along the ray.
#include "platform/core/Math.h"

namespace pb {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point{};    // world-space hit point
    Vector3 normal{};   // world-space surface normal, facing the ray's origin
    float distance = 0; // from the ray's origin to the point

    // The body the collider belongs to, or nullptr.
    Rigidbody* rigidbody() const;
    // The body's transform when the collider belongs to one, otherwise the collider's own.
    Transform* transform() const;
};

}  // namespace pb
