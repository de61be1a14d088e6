// Rigid bodies: their compound of solid parts, mass and inertia, gravity, continuous collision
// and kinematic flag, and what components ask of a body (velocities, forces, moves, sleep).
#include "platform/physics/PhysicsWorldImpl.h"

namespace pb {

// ---------------------------------------------------------------------------- shape, mass, settings

void PhysicsWorld::Impl::RebuildBody(Actor& a) {
    // Swaps the body's collision shape for one built from its present parts, with the body out of
    // the world from here until AddToWorld below. A body without parts gets the shared empty
    // shape, so Bullet always has a shape to read.
    btRigidBody* body = a.body();
    RemoveFromWorld(a);
    // The body still points at the old compound until setCollisionShape below, so this local keeps
    // it alive until the method returns. Resetting a.compound directly would leave the body with a
    // dangling shape pointer.
    std::unique_ptr<btCompoundShape> old = std::move(a.compound);
    btCollisionShape* shape = &emptyShape;
    a.direct = false;
    // One part at the identity pose needs no compound around it; a single part with an offset
    // still does, since only the compound can hold its local pose.
    if (a.parts.size() == 1 && IsIdentity(a.parts[0]->local)) {
        shape = a.parts[0]->shape.get();
        a.direct = true;
    } else if (!a.parts.empty()) {
        a.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(a.parts.size()));
        for (size_t i = 0; i < a.parts.size(); ++i) {
            // Children are added in the order of parts, so childIndex, the index in parts and the
            // compound's child index are the same number.
            a.parts[i]->childIndex = static_cast<int>(i);
            a.compound->addChildShape(a.parts[i]->local, a.parts[i]->shape.get());
        }
        shape = a.compound.get();
    }
    body->setCollisionShape(shape);
    // Must follow setCollisionShape, because the inertia is computed from the shape the body holds
    // now.
    ApplyMass(a);
    a.shapeDirty = false;
    AddToWorld(a);
    world.updateSingleAabb(body);
}

// Gives Bullet the mass, inertia, flags, gravity and sweep settings that follow from the actor's
// current mass, kinematic flag and shape. RebuildBody calls it after a shape change, ApplySettings
// after a change of mass or kinematic state.
void PhysicsWorld::Impl::ApplyMass(Actor& a) {
    btRigidBody* body = a.body();
    if (a.kinematic) {
        body->setMassProps(0, btVector3(0, 0, 0));
        // setMassProps with zero mass marks the body static, so that flag is cleared again here; a
        // kinematic body must be kinematic only.
        body->setCollisionFlags((body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                btCollisionObject::CF_KINEMATIC_OBJECT);
    } else {
        // Bullet takes a mass of zero to mean static, so a dynamic body's mass is held at 0.0001
        // or more.
        float m = std::max(a.mass, 1e-4f);
        btVector3 inertia(0, 0, 0);
        if (a.parts.empty()) {
            // Two fifths of m times r squared: a mass of 2 gives 0.4 * 2 * 0.25 = 0.2 on each
            // axis. The empty shape has no useful inertia of its own.
            float i = 0.4f * m * 0.25f;  // a solid ball of radius 0.5
            inertia.setValue(i, i, i);
        } else {
            body->getCollisionShape()->calculateLocalInertia(m, inertia);
        }
        body->setMassProps(m, inertia);
        body->setCollisionFlags(body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    }
    body->updateInertiaTensor();
    // Comes after setMassProps because Bullet multiplies the acceleration by the body's current
    // mass to get the gravity force it stores.
    body->setGravity(a.gravity && !a.kinematic ? ToBt(gravity) : btVector3(0, 0, 0));
    ApplyContinuous(a);
}

// Estimates the largest sphere around the body's origin that stays inside one part: the part's
// inner radius less its distance from the origin. A sphere of radius 0.5 at distance 0.2 gives
// 0.3. At distance 0.8 it gives -0.3, so best stays 0 and the smallest radius, 0.5, is returned
// instead.
float PhysicsWorld::Impl::InnerRadius(const Actor& a) {
    float best = 0, smallest = Mathf::Infinity;
    for (const ColliderProxy* p : a.parts) {
        const btCollisionShape* shape = p->shape.get();
        if (!shape) continue;
        float r = 0;
        switch (shape->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            const btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
            r = std::min({h.x(), h.y(), h.z()});
            break;
        }
        case SPHERE_SHAPE_PROXYTYPE: r = static_cast<const btSphereShape*>(shape)->getRadius(); break;
        case CAPSULE_SHAPE_PROXYTYPE: r = static_cast<const btCapsuleShape*>(shape)->getRadius(); break;
        // This continues the loop over the parts, so other shape types count neither for best nor
        // for smallest. With no measurable part the result is 0.
        default: continue;
        }
        smallest = std::min(smallest, r);
        best = std::max(best, r - p->local.getOrigin().length());
    }
    // Parts that all stand off the origin: the smallest part still bounds the sweep.
    if (best <= kMinDimension && std::isfinite(smallest)) best = smallest;
    return best;
}

void PhysicsWorld::Impl::ApplyContinuous(Actor& a) {
    btRigidBody* body = a.body();
    // A radius of 0 switches Bullet's continuous collision off for this body. Otherwise a step
    // that moves it farther than r is swept with a sphere of 0.8 r: for r = 0.5, moves beyond 0.5
    // use a sphere of 0.4.
    const float r = a.continuous && !a.kinematic ? InnerRadius(a) : 0.0f;
    body->setCcdMotionThreshold(r);
    body->setCcdSweptSphereRadius(r * 0.8f);
}

// The actor holds the values last given to Bullet; each is compared with the component's and only
// differences are applied.
void PhysicsWorld::Impl::ApplySettings(Actor& a) {
    Rigidbody& rb = *a.rigidbody;
    btRigidBody* body = a.body();
    if (rb.isKinematic != a.kinematic) {
        a.kinematic = rb.isKinematic;
        RemoveFromWorld(a);
        // The pose is taken from the transform and written to the motion state, the body and its
        // interpolation pose alike, so that no older pose is left in one of them.
        btTransform pose = PoseOf(*a.follow);
        a.version = a.follow->worldVersion();
        a.motion.pose = pose;
        body->setCenterOfMassTransform(pose);
        body->setInterpolationWorldTransform(pose);
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
        body->clearForces();
        // Mass and gravity are taken over here because the early return skips their checks below.
        a.mass = rb.mass;
        a.gravity = rb.useGravity;
        ApplyMass(a);
        // A plain setActivationState cannot leave DISABLE_DEACTIVATION, so the state is forced
        // when a body turns dynamic again.
        body->forceActivationState(a.kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
        body->activate(true);
        AddToWorld(a);
        world.updateSingleAabb(body);
        return;
    }
    if (rb.useGravity != a.gravity) {
        a.gravity = rb.useGravity;
        body->setGravity(a.gravity && !a.kinematic ? ToBt(gravity) : btVector3(0, 0, 0));
        // A sleeping body would not react to the new gravity until something else woke it.
        body->activate(true);
    }
    if (rb.mass != a.mass) {
        a.mass = rb.mass;
        // A kinematic body just remembers the new mass; ApplyMass uses it when the body turns
        // dynamic.
        if (!a.kinematic) ApplyMass(a);
    }
    const bool continuous = rb.collisionDetectionMode == CollisionDetectionMode::Continuous;
    if (continuous != a.continuous) {
        a.continuous = continuous;
        ApplyContinuous(a);
    }
}

// ---------------------------------------------------------------------------- what components ask

void PhysicsWorld::ApplyBodySettings(Rigidbody& rb) {
    if (rb.actor_) impl_->ApplySettings(*rb.actor_);
}

Vector3 PhysicsWorld::BodyVelocity(const Rigidbody& rb, bool angular) const {
    const Actor* a = rb.actor_;
    // Without an actor the component's stored velocity answers; Register hands it to a dynamic
    // body and Unregister fills it in again.
    if (!a) return angular ? rb.angularVelocity_ : rb.velocity_;
    return ToPb(angular ? a->body()->getAngularVelocity() : a->body()->getLinearVelocity());
}

void PhysicsWorld::SetBodyVelocity(Rigidbody& rb, Vector3 v, bool angular) {
    // Settings go first, so that a change of isKinematic made just before this call already
    // decides the check below.
    ApplyBodySettings(rb);
    Actor* a = rb.actor_;
    if (!a) {
        (angular ? rb.angularVelocity_ : rb.velocity_) = v;
        return;
    }
    if (a->kinematic) return;
    if (angular)
        a->body()->setAngularVelocity(ToBt(v));
    else
        a->body()->setLinearVelocity(ToBt(v));
    a->body()->activate(true);
}

void PhysicsWorld::AddBodyForce(Rigidbody& rb, Vector3 f, ForceMode mode, bool torque) {
    ApplyBodySettings(rb);
    Actor* a = rb.actor_;
    if (!a || a->kinematic) return;
    btRigidBody* body = a->body();
    body->activate(true);
    btVector3 v = ToBt(f);
    if (!torque) {
        switch (mode) {
        case ForceMode::Force: body->applyCentralForce(v); break;
        // Uses the same mass floor as ApplyMass, so that Bullet's division by the mass cancels
        // out: an acceleration of 3 on a mass of 2 is a force of 6.
        case ForceMode::Acceleration: body->applyCentralForce(v * std::max(a->mass, 1e-4f)); break;
        case ForceMode::Impulse: body->applyCentralImpulse(v); break;
        case ForceMode::VelocityChange: body->setLinearVelocity(body->getLinearVelocity() + v); break;
        }
        return;
    }
    // Torque: the world inertia tensor turns an angular acceleration into a torque.
    auto worldInertia = [&](const btVector3& accel) {
        const btMatrix3x3& r = body->getWorldTransform().getBasis();
        btVector3 inv = body->getInvInertiaDiagLocal();
        btVector3 local = accel * r;  // into the body's frame (R^T a)
        // Dividing by the inverse inertia multiplies by the inertia: an acceleration of 10 with an
        // inverse of 5 needs a torque of 2. An inverse of 0 means the axis cannot turn, so it gets
        // no torque and no division by zero.
        btVector3 scaled(inv.x() > 0 ? local.x() / inv.x() : 0, inv.y() > 0 ? local.y() / inv.y() : 0,
                         inv.z() > 0 ? local.z() / inv.z() : 0);
        return r * scaled;
    };
    switch (mode) {
    case ForceMode::Force: body->applyTorque(v); break;
    case ForceMode::Acceleration: body->applyTorque(worldInertia(v)); break;
    case ForceMode::Impulse: body->applyTorqueImpulse(v); break;
    case ForceMode::VelocityChange: body->setAngularVelocity(body->getAngularVelocity() + v); break;
    }
}

Vector3 PhysicsWorld::BodyCenter(const Rigidbody& rb) const {
    const Actor* a = rb.actor_;
    if (!a || a->parts.empty()) return rb.transform().position();
    // The transform is where the body is, or where code has just put it.
    btVector3 mn, mx;
    // The centre of the world box around the whole shape, not the centre of mass: a box from 1 to
    // 3 on an axis gives 2.
    a->body()->getCollisionShape()->getAabb(PoseOf(*a->follow), mn, mx);
    return ToPb((mn + mx) * 0.5f);
}

void PhysicsWorld::MoveBody(Rigidbody& rb, const Vector3* position, const Quaternion* rotation) {
    Actor* a = rb.actor_;
    if (!a) {
        if (position) rb.transform().SetPosition(*position);
        if (rotation) rb.transform().SetRotation(*rotation);
        return;
    }
    // With an actor the move is only recorded, and a later call before it is carried out replaces
    // the target. A null argument leaves that half of an earlier request as it was.
    if (position) {
        a->movePosition = true;
        a->moveTo = *position;
    }
    if (rotation) {
        a->moveRotation = true;
        a->turnTo = *rotation;
    }
}

bool PhysicsWorld::BodySleeping(const Rigidbody& rb) const { return rb.actor_ && !rb.actor_->body()->isActive(); }

void PhysicsWorld::WakeBody(Rigidbody& rb) {
    if (rb.actor_ && !rb.actor_->kinematic) rb.actor_->body()->activate(true);
}

}  // namespace pb
