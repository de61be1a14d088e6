/*
 * Keeps the physics world's set of colliders in step with component life: enabling registers a
 * collider, and disabling or destroying it takes it out again if a world exists. The shape()
 * overrides hand over the designer's raw local values, with the object's scale not applied and the
 * fields a kind does not use left at their defaults.
 */
#include "platform/physics/Collider.h"

#include "platform/assets/Registry.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace pb {

// The derived part is already gone here, so Unregister must not reach shape() or bounds() through
// this collider.
Collider::~Collider() {
    --existing_;
    if (proxy_)
        if (PhysicsWorld* w = PhysicsWorld::TryGet()) w->Unregister(*this);
}

void Collider::OnEnable() { PhysicsWorld::Get().Register(*this); }

void Collider::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::TryGet()) w->Unregister(*this);
}

void Collider::SetTrigger(bool trigger) {
    if (isTrigger == trigger) return;
    isTrigger = trigger;
    // With no proxy_ the new flag is only stored.
    if (proxy_)
        if (PhysicsWorld* w = PhysicsWorld::TryGet()) w->TriggerFlagChanged(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    if (PhysicsWorld* w = PhysicsWorld::TryGet()) return w->AttachedBody(*this);
    return nullptr;
}

Collider::Shape BoxCollider::shape() const {
    Shape s;
    s.kind = Shape::Kind::Box;
    s.center = center;
    s.size = size;
    return s;
}

Collider::Shape SphereCollider::shape() const {
    Shape s;
    s.kind = Shape::Kind::Sphere;
    s.center = center;
    s.radius = radius;
    return s;
}

Collider::Shape CapsuleCollider::shape() const {
    Shape s;
    s.kind = Shape::Kind::Capsule;
    s.center = center;
    s.radius = radius;
    s.height = height;
    s.direction = direction;
    return s;
}

Collider::Shape MeshCollider::shape() const {
    Shape s;
    s.kind = Shape::Kind::Mesh;
    s.center = center;
    // Points at the collider's own lists instead of copying them, so the Shape must not outlive
    // this collider.
    s.vertices = &vertices;
    s.triangles = &triangles;
    return s;
}

REGISTER_COMPONENT(BoxCollider, FIELD(isTrigger), FIELD(center), FIELD(navigationStatic), FIELD(size));
REGISTER_COMPONENT(SphereCollider, FIELD(isTrigger), FIELD(center), FIELD(navigationStatic), FIELD(radius));
REGISTER_COMPONENT(CapsuleCollider, FIELD(isTrigger), FIELD(center), FIELD(navigationStatic), FIELD(radius),
                   FIELD(height), FIELD(direction));
REGISTER_COMPONENT(MeshCollider, FIELD(isTrigger), FIELD(center), FIELD(navigationStatic), FIELD(vertices),
                   FIELD(triangles));

}  // namespace pb
