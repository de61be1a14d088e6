/*
 * Forwards calls on a body to the running engine's physics world, which holds its record. WorldOf
 * picks the route for each call: setters of designer fields, forces, moves and wake-ups need an
 * active, enabled component, while velocities, centre and sleep state go to the world whenever
 * there is one. Without a world, velocities live in the component's own fields.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/assets/Registry.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorld.h"

namespace pb {

// A body that still has its record at destruction is taken out here, so the world is not left
// pointing at a dead component.
Rigidbody::~Rigidbody() {
    --existing_;
    if (actor_)
        if (PhysicsWorld* w = PhysicsWorld::TryGet()) w->Unregister(*this);
}

void Rigidbody::OnEnable() { PhysicsWorld::Get().Register(*this); }

// TryGet, unlike the Get in OnEnable, does not create a world just to leave it, for instance
// during shutdown.
void Rigidbody::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::TryGet()) w->Unregister(*this);
}

static PhysicsWorld* WorldOf(const Rigidbody& rb, bool registered) {
    if (registered && !rb.isActiveAndEnabled()) return nullptr;
    return PhysicsWorld::TryGet();
}

void Rigidbody::SetKinematic(bool kinematic) {
    // Written before the world is asked for, so an inactive body keeps the choice too.
    isKinematic = kinematic;
    if (PhysicsWorld* w = WorldOf(*this, true)) w->ApplyBodySettings(*this);
}

void Rigidbody::SetUseGravity(bool gravity) {
    useGravity = gravity;
    if (PhysicsWorld* w = WorldOf(*this, true)) w->ApplyBodySettings(*this);
}

void Rigidbody::SetMass(float m) {
    mass = m;
    if (PhysicsWorld* w = WorldOf(*this, true)) w->ApplyBodySettings(*this);
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode mode) {
    collisionDetectionMode = mode;
    if (PhysicsWorld* w = WorldOf(*this, true)) w->ApplyBodySettings(*this);
}

Vector3 Rigidbody::velocity() const {
    if (PhysicsWorld* w = WorldOf(*this, false)) return w->BodyVelocity(*this, false);
    return velocity_;
}

void Rigidbody::SetVelocity(Vector3 v) {
    if (PhysicsWorld* w = WorldOf(*this, false))
        w->SetBodyVelocity(*this, v, false);
    else
        velocity_ = v;
}

Vector3 Rigidbody::angularVelocity() const {
    if (PhysicsWorld* w = WorldOf(*this, false)) return w->BodyVelocity(*this, true);
    return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vector3 av) {
    if (PhysicsWorld* w = WorldOf(*this, false))
        w->SetBodyVelocity(*this, av, true);
    else
        angularVelocity_ = av;
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (PhysicsWorld* w = WorldOf(*this, true)) w->AddBodyForce(*this, force, mode, false);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    if (PhysicsWorld* w = WorldOf(*this, true)) w->AddBodyForce(*this, torque, mode, true);
}

void Rigidbody::AddExplosionForce(float force, Vector3 position, float radius, float upwardsModifier, ForceMode mode) {
    PhysicsWorld* w = WorldOf(*this, true);
    if (!w) return;
    // Fields written directly, such as the mass, must reach the world before the centre is read.
    w->ApplyBodySettings(*this);
    Vector3 center = w->BodyCenter(*this);
    float distance = Vector3::Distance(position, center);
    if (radius > 0 && distance > radius) return;
    // With force 100 and radius 5, a body 2 away gets 100 * (1 - 0.4) = 60; one exactly at the
    // radius gets 0.
    float strength = radius > 0 ? force * (1.0f - distance / radius) : force;
    // Only the direction uses the lowered point; the fall-off above was measured from the real
    // position.
    Vector3 from = position - Vector3::up() * upwardsModifier;
    Vector3 dir = (center - from).normalized();
    // A centre exactly on the lowered point gives no direction, so the push goes straight up
    // instead of being lost.
    if (dir == Vector3::zero()) dir = Vector3::up();
    w->AddBodyForce(*this, dir * strength, mode, false);
}

void Rigidbody::MovePosition(Vector3 position) {
    if (PhysicsWorld* w = WorldOf(*this, true))
        w->MoveBody(*this, &position, nullptr);
    else
        transform().SetPosition(position);
}

void Rigidbody::MoveRotation(Quaternion rotation) {
    if (PhysicsWorld* w = WorldOf(*this, true))
        w->MoveBody(*this, nullptr, &rotation);
    else
        transform().SetRotation(rotation);
}

Vector3 Rigidbody::worldCenterOfMass() const {
    if (PhysicsWorld* w = WorldOf(*this, false)) return w->BodyCenter(*this);
    return transform().position();
}

bool Rigidbody::IsSleeping() const {
    if (PhysicsWorld* w = WorldOf(*this, false)) return w->BodySleeping(*this);
    return false;
}

void Rigidbody::WakeUp() {
    if (PhysicsWorld* w = WorldOf(*this, true)) w->WakeBody(*this);
}

REGISTER_ENUM(CollisionDetectionMode, Discrete, Continuous);
REGISTER_COMPONENT(Rigidbody, FIELD(mass), FIELD(drag), FIELD(angularDrag), FIELD(useGravity), FIELD(isKinematic),
                   FIELD(collisionDetectionMode));

}  // namespace pb
