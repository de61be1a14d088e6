#pragma once
// What OnCollisionEnter receives: the other side of a new solid contact, seen from the
// component's own object.
#include "platform/core/Math.h"

namespace pb {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct Collision {
    Collider* collider = nullptr;      // the other collider
    GameObject* gameObject = nullptr;  // the other collider's object
    Rigidbody* rigidbody = nullptr;    // the body the other collider belongs to, or nullptr
    // Velocity of this side minus the other side's, both as they were before the step
    // that made the contact (static geometry and characters count as still).
    Vector3 relativeVelocity{};
    Vector3 point{};                   // a world-space contact point
    Vector3 normal{};                  // world-space, pointing from the other collider towards this one

    Transform& transform() const;      // the other collider's transform
};

}  // namespace pb
