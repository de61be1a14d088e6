// The fixed steps: the accumulator of scaled time, and one step (sync, drag, Bullet's step,
// dynamic bodies' poses written back, contact reports).
#include "platform/physics/PhysicsWorldImpl.h"

namespace pb {

void PhysicsWorld::FixedUpdate(float scaledDelta) {
    if (scaledDelta <= 0) return;
    float dt = Time::fixedDeltaTime();
    if (dt <= 0) return;
    Impl& m = *impl_;
    if (!m.clockRunning) return;
    m.accumulator += scaledDelta;
    int steps = 0;
    while (m.accumulator + 1e-7 >= dt && steps < m.maxSteps) {
        Simulate(dt);
        m.accumulator -= dt;
        ++steps;
    }
    if (m.accumulator >= dt) m.accumulator = std::fmod(m.accumulator, static_cast<double>(dt));
    if (m.accumulator < 0) m.accumulator = 0;
}

void PhysicsWorld::Simulate(float dt) { impl_->Step(dt); }

void PhysicsWorld::Impl::Step(float dt) {
    Sync(true);
    for (Actor* a : bodies) {
        btRigidBody* body = a->body();
        if (a->kinematic) {
            a->preVelocity = ToPb(body->getLinearVelocity());
            continue;
        }
        if (!body->isActive()) {
            a->preVelocity = {};
            continue;
        }
        Rigidbody& rb = *a->rigidbody;
        float lin = std::max(0.0f, 1.0f - rb.drag * dt);
        float ang = std::max(0.0f, 1.0f - rb.angularDrag * dt);
        if (lin != 1.0f) body->setLinearVelocity(body->getLinearVelocity() * lin);
        if (ang != 1.0f) body->setAngularVelocity(body->getAngularVelocity() * ang);
        a->preVelocity = ToPb(body->getLinearVelocity());
    }
    world.stepSimulation(dt, 0, dt);
    for (Actor* a : bodies) {
        btRigidBody* body = a->body();
        if (a->kinematic || !body->isActive()) continue;
        const btTransform& t = body->getWorldTransform();
        Transform& tr = *a->follow;
        tr.SetPositionAndRotation(ToPb(t.getOrigin()), ToPb(t.getRotation()));
        (void)tr.position();  // settles the cached world pose so later changes count again
        a->version = tr.worldVersion();
    }
    ++steps;
    CollectPairs();
    DiffPairs();
    Dispatch();
    if (!dispatching) {
        // Hooks may have taken parts out of bodies: rebuild those before the retired
        // shapes they still point at go.
        FlushPending();
        ProcessDirty();
        ClearGraveyard();
    }
}

}  // namespace pb
