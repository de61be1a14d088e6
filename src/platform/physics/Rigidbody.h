#pragma once
// A rigid body: the colliders on its object and on its children (down to the next body)
// move with it as one compound shape.
//
// Dynamic bodies are simulated and write their pose back to the transform after every
// physics step. Kinematic bodies follow their transform every step (a pillow held in a
// hand moves with the hand) and push dynamic bodies out of their way. Moving, re-parenting
// or detaching the object in code keeps the body in step: the next step or query sees the
// new pose, and a dynamic body keeps its velocity across such a move.
//
// The designer-set fields may be written directly or through the setters; either way
// they take effect before the next force, velocity change, query or step. A dynamic body
// deactivated while moving keeps its velocity for when it is active again.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <cstddef>

namespace pb {

class PhysicsWorld;

namespace detail {
struct Actor;  // the physics world's record of a registered body
}

enum class ForceMode {
    Force,           // newtons, spread over the next step (mass matters)
    Acceleration,    // like Force, but mass is ignored
    Impulse,         // an instant change of momentum (mass matters)
    VelocityChange,  // an instant change of velocity (mass is ignored)
};

// How a dynamic body's motion is checked against what it may hit.
enum class CollisionDetectionMode {
    Discrete,    // contacts at the end of each step only: cheap, but a body that moves farther
                 // than its own thickness in one step can pass through thin walls and floors
    Continuous,  // a step that moves the body farther than the radius of the ball that fits
                 // inside its shapes is swept first, and the body stops where the sweep hits
                 // (for small fast bodies: thrown pillows, bullets)
};

class Rigidbody final : public Component {
public:
    // Designer-set.
    float mass = 1.0f;
    float drag = 0.0f;            // linear: velocity *= 1 - drag * dt each step
    float angularDrag = 0.05f;    // the same for the angular velocity
    bool useGravity = true;
    bool isKinematic = false;
    CollisionDetectionMode collisionDetectionMode = CollisionDetectionMode::Discrete;  // dynamic bodies only

    Rigidbody() { ++existing_; }
    ~Rigidbody() override;

    // Bodies that exist now, in any scene, active or not (see Collider::Existing).
    static size_t Existing() { return existing_; }

    // Run-time switches (the same as writing the fields, applied at once).
    void SetKinematic(bool kinematic);
    void SetUseGravity(bool gravity);
    void SetMass(float m);
    void SetCollisionDetectionMode(CollisionDetectionMode mode);

    // Velocities in world space. A kinematic body reads the velocity of its motion over
    // the last step; setting the velocity of a kinematic body does nothing.
    Vector3 velocity() const;
    void SetVelocity(Vector3 v);
    Vector3 angularVelocity() const;  // radians per second about each world axis
    void SetAngularVelocity(Vector3 w);

    // Forces act on dynamic bodies only. Force and Acceleration apply during the next
    // step; Impulse and VelocityChange change the velocity at once.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    // A push away from `position`: the direction runs from the explosion (lowered by
    // `upwardsModifier` along world up, which lifts what it throws) to the body's centre;
    // the strength falls off linearly from `force` at the centre to 0 at `radius`, and
    // nothing beyond it. A radius of 0 or less means no fall-off and no limit.
    void AddExplosionForce(float force, Vector3 position, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);

    // Moves the body at the next step: a kinematic body sweeps there (pushing what is in
    // the way), a dynamic body is placed there. The transform follows after the step.
    void MovePosition(Vector3 position);
    void MoveRotation(Quaternion rotation);

    // World-space centre of the body's solid shapes (the transform's position when it
    // has none).
    Vector3 worldCenterOfMass() const;
    bool IsSleeping() const;
    void WakeUp();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    detail::Actor* actor_ = nullptr;
    // Kept while the body is not in the world (set before it is enabled).
    Vector3 velocity_{};
    Vector3 angularVelocity_{};
    static inline size_t existing_ = 0;
};

}  // namespace pb
