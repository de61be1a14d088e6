// Colliders and bodies joining and leaving the world: a collider is attached at the next sync
// (as a part of the body it belongs to, or as a collision object of its own) and detached when
// it leaves or no longer fits where it is.
#include "platform/physics/PhysicsWorldImpl.h"

namespace pb {

// ---------------------------------------------------------------------------- attach / detach

void PhysicsWorld::Impl::FlushPending() {
    // Attaching runs no hooks and queues nothing, so the list stays as it is meanwhile.
    for (size_t i = 0; i < pending.size(); ++i) {
        ColliderProxy* p = pending[i];
        // An entry counts only while its proxy is alive and still marked as pending, so one
        // already handled is not attached twice.
        if (!p->alive || !p->pending) continue;
        p->pending = false;
        Attach(*p);
    }
    pending.clear();
}

// Decides where a collider lives. A solid, non-mesh collider under a body becomes a part of that
// body; characters, triggers, meshes and colliders without a body each get an actor of their own
// with this single part.
void PhysicsWorld::Impl::Attach(ColliderProxy& p) {
    Collider& c = *p.collider;
    p.layer = c.gameObject().layer;
    if (!BuildShape(p)) return;  // an empty mesh: nothing to add
    p.trigger = !p.character && c.isTrigger;
    Rigidbody* rb = p.character ? nullptr : FindBody(c, bodyTransforms);
    bool mesh = p.built.kind == Collider::Shape::Kind::Mesh;
    if (rb && !p.trigger && !mesh) {
        Actor& body = *rb->actor_;
        p.actor = &body;
        p.childIndex = static_cast<int>(body.parts.size());
        p.local = LocalPose(body, p);
        p.childVersion = c.transform().worldVersion();
        body.parts.push_back(&p);
        // The compound is not rebuilt here. The body is only marked, so several colliders joining
        // together can share one rebuild.
        body.shapeDirty = true;
        MarkDirty(body);
        return;
    }
    ActorKind kind = p.character ? ActorKind::Character : p.trigger ? ActorKind::Trigger : ActorKind::Static;
    Actor& a = NewActor(kind);
    a.parts.push_back(&p);
    a.follow = &c.transform();
    // A trigger under a body reports that body. A solid mesh under one stays static and has no
    // rigidbody, but keeps the body as owner, by which Unregister finds it again.
    a.rigidbody = kind == ActorKind::Trigger ? rb : nullptr;
    // The owner groups what belongs together: character sweeps and overlap tests skip objects
    // whose owner is the same as the character's.
    if (rb)
        a.owner = rb;
    else if (CharacterController* cc = FindCharacter(c))
        a.owner = cc;
    else
        a.owner = &c.gameObject();
    p.actor = &a;
    p.childIndex = -1;
    btCollisionObject* obj = ReuseObject(a);
    obj->setCollisionShape(p.shape.get());
    obj->setUserPointer(&a);
    int flags = obj->getCollisionFlags();
    // Contacts are still found and reported for a trigger, but the solver does not push anything
    // apart.
    if (kind == ActorKind::Trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    bool moving = kind == ActorKind::Character || (kind == ActorKind::Trigger && rb);
    flags |= moving ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    obj->setCollisionFlags(flags);
    // Bullet skips a pair when both of its objects are inactive, so objects that move are kept
    // awake to go on finding contacts, while static ones rest.
    obj->forceActivationState(moving ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    obj->setWorldTransform(SinglePose(p));
    a.version = c.transform().worldVersion();
    AddToWorld(a);
    world.updateSingleAabb(a.object.get());
}

// Takes the collider out of its actor; without an actor it does nothing. The proxy itself lives on
// and can be queued again.
void PhysicsWorld::Impl::Detach(ColliderProxy& p) {
    Actor* a = p.actor;
    if (!a) return;
    p.actor = nullptr;
    p.childIndex = -1;
    if (a->kind == ActorKind::Body) {
        auto& parts = a->parts;
        parts.erase(std::remove(parts.begin(), parts.end(), &p), parts.end());
        // The parts behind the removed one move up: without part 1, part 2 becomes part 1.
        for (size_t i = 0; i < parts.size(); ++i) parts[i]->childIndex = static_cast<int>(i);
        a->shapeDirty = true;
        MarkDirty(*a);
    } else {
        // Attach gives such an actor exactly one part, so it has no use once that part leaves.
        DeleteActor(*a);
    }
}

// ---------------------------------------------------------------------------- registration

void PhysicsWorld::Register(Collider& c) {
    if (c.proxy_) return;
    Impl& m = *impl_;
    m.clockRunning = true;
    std::unique_ptr<ColliderProxy> p = m.NewProxy();
    p->collider = &c;
    // Serials rise with registration and order the two sides of a contact pair, which keeps the
    // order of events independent of memory addresses.
    p->serial = m.nextSerial++;
    p->character = dynamic_cast<CharacterController*>(&c) != nullptr;
    // Remembering its index lets Unregister remove the proxy without a search.
    p->slot = m.proxies.size();
    c.proxy_ = p.get();
    m.proxies.push_back(std::move(p));
    m.QueuePending(*c.proxy_);
}

void PhysicsWorld::Unregister(Collider& c) {
    ColliderProxy* p = c.proxy_;
    if (!p) return;
    Impl& m = *impl_;
    m.Detach(*p);
    if (p->pending) m.pending.erase(std::remove(m.pending.begin(), m.pending.end(), p), m.pending.end());
    p->pending = false;
    // Has to be set before EndPairsOf, whose exit hooks must not reach this collider any more.
    p->alive = false;
    c.proxy_ = nullptr;
    m.EndPairsOf(*p);
    // Read only now, because the hooks run by EndPairsOf may unregister other colliders, and their
    // removal can move this proxy to another slot.
    size_t slot = p->slot;
    if (slot + 1 != m.proxies.size()) {
        // The last proxy takes the free place: removing slot 1 of five moves slot 4 to slot 1.
        std::swap(m.proxies[slot], m.proxies.back());
        m.proxies[slot]->slot = slot;
    }
    // Queued events may still point at the proxy, so it is kept here instead of being destroyed.
    m.graveyard.push_back(std::move(m.proxies.back()));
    m.proxies.pop_back();
}

void PhysicsWorld::TriggerFlagChanged(Collider& c) {
    ColliderProxy* p = c.proxy_;
    // A pending collider needs nothing, since Attach reads the flag when its turn comes; a
    // character is never a trigger.
    if (!p || p->character || p->pending) return;
    if (p->actor && p->trigger == c.isTrigger) return;
    impl_->Detach(*p);
    impl_->QueuePending(*p);
}

void PhysicsWorld::Register(Rigidbody& rb) {
    if (rb.actor_) return;
    Impl& m = *impl_;
    m.clockRunning = true;
    Actor& a = m.NewActor(ActorKind::Body);
    a.rigidbody = &rb;
    a.follow = &rb.transform();
    a.owner = &rb;
    a.kinematic = rb.isKinematic;
    a.gravity = rb.useGravity;
    a.mass = rb.mass;
    a.continuous = rb.collisionDetectionMode == CollisionDetectionMode::Continuous;
    btTransform pose = PoseOf(rb.transform());
    a.version = rb.transform().worldVersion();
    a.motion.pose = pose;
    // The constructor reads the start pose through the motion state, which is why a.motion.pose is
    // set before this. Real inertia follows with the first rebuild, requested by shapeDirty below.
    btRigidBody::btRigidBodyConstructionInfo info(std::max(rb.mass, 1e-4f), &a.motion, &m.emptyShape);
    btRigidBody* body = Impl::ReuseBody(a, info);
    body->setUserPointer(&a);
    // Gravity is set per body (useGravity); small pillows need no gyroscopic terms.
    body->setFlags((body->getFlags() | BT_DISABLE_WORLD_GRAVITY) & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    body->setWorldTransform(pose);
    body->setInterpolationWorldTransform(pose);
    body->setDamping(0, 0);
    body->setSleepingThresholds(0.1f, 0.1f);
    a.body()->forceActivationState(a.kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    if (!a.kinematic) {
        a.body()->setLinearVelocity(ToBt(rb.velocity_));
        a.body()->setAngularVelocity(ToBt(rb.angularVelocity_));
    }
    // The actor has to be linked and its transform listed before the walk below, because FindBody
    // looks bodies up in that list.
    rb.actor_ = &a;
    m.bodies.push_back(&a);
    // Inserted in sorted position, as Unregister finds the entry again by binary search.
    m.bodyTransforms.insert(std::upper_bound(m.bodyTransforms.begin(), m.bodyTransforms.end(), a.follow), a.follow);
    a.shapeDirty = true;
    m.MarkDirty(a);
    // Colliders below that now belong to this body move over to it at the next sync (the
    // active part of the tree, walked in place: moving a proxy runs no hooks).
    auto adopt = [&](auto& self, GameObject& go) -> void {
        if (!go.activeInHierarchy()) return;
        for (Component* comp : go.components()) {
            auto* c = dynamic_cast<Collider*>(comp);
            if (!c) continue;
            ColliderProxy* p = c->proxy_;
            if (!p || p->character) continue;
            // Colliders below a nearer body of their own stay with that one.
            if (FindBody(*c, m.bodyTransforms) != &rb) continue;
            m.Detach(*p);
            m.QueuePending(*p);
        }
        for (Transform* child : go.transform().children()) self(self, child->gameObject());
    };
    adopt(adopt, rb.gameObject());
}

void PhysicsWorld::Unregister(Rigidbody& rb) {
    Actor* a = rb.actor_;
    if (!a) return;
    Impl& m = *impl_;
    // A dynamic body comes back with the velocity it left with.
    rb.velocity_ = a->kinematic ? Vector3{} : ToPb(a->body()->getLinearVelocity());
    rb.angularVelocity_ = a->kinematic ? Vector3{} : ToPb(a->body()->getAngularVelocity());
    rb.actor_ = nullptr;
    auto listed = std::lower_bound(m.bodyTransforms.begin(), m.bodyTransforms.end(), a->follow);
    if (listed != m.bodyTransforms.end() && *listed == a->follow) m.bodyTransforms.erase(listed);
    // Its colliders find their new place (a body above, or static) at the next sync.
    std::vector<ColliderProxy*>& moved = m.movedScratch;
    // Copied first because the list is cleared next, and collected in full before any Detach,
    // which deletes actors and would disturb the loop over m.actors.
    moved.assign(a->parts.begin(), a->parts.end());
    a->parts.clear();
    for (auto& other : m.actors)
        if (other.get() != a && (other->rigidbody == &rb || other->owner == &rb)) moved.push_back(other->parts[0]);
    for (ColliderProxy* p : moved) {
        // The body's own parts skip Detach: it would renumber and mark an actor that is about to
        // be deleted.
        if (p->actor != a) m.Detach(*p);
        p->actor = nullptr;
        p->childIndex = -1;
        m.QueuePending(*p);
    }
    m.DeleteActor(*a);
}

// An attached collider answers from its actor, so a static mesh below a body gives null. One still
// waiting to be attached is looked up through the tree, and a character has no body.
Rigidbody* PhysicsWorld::AttachedBody(const Collider& c) const {
    if (c.proxy_ && c.proxy_->actor && !c.proxy_->character) return c.proxy_->actor->rigidbody;
    if (c.proxy_ && c.proxy_->character) return nullptr;
    return FindBody(c, impl_->bodyTransforms);
}

}  // namespace pb
