// The world's collision objects ("actors") and collider records: made from the records kept
// for reuse, added to and removed from the Bullet world, and kept again when they leave.
#include "platform/physics/PhysicsWorldImpl.h"

namespace pb {

// Takes the last spare record of the matching kind, or makes a new one. A reused record can still
// hold its old Bullet object, which ReuseBody or ReuseObject then rebuilds in place. The reference
// stays good while `actors` grows, since the list holds pointers, but the actor joins the world
// only through AddToWorld.
Actor& PhysicsWorld::Impl::NewActor(ActorKind kind) {
    auto& spare = kind == ActorKind::Body ? spareBodies : spareSingles;
    std::unique_ptr<Actor> a;
    if (!spare.empty()) {
        a = std::move(spare.back());
        spare.pop_back();
    } else {
        a = std::make_unique<Actor>();
    }
    // Room for a few parts, kept with the record when it is reused (joining parts then
    // cost nothing).
    if (a->parts.capacity() < 4) a->parts.reserve(4);
    a->kind = kind;
    a->slot = actors.size();
    actors.push_back(std::move(a));
    return *actors.back();
}

// The caller must drop its reference afterwards: the record is either freed here or waits in a
// spare list for another actor.
void PhysicsWorld::Impl::DeleteActor(Actor& a) {
    RemoveFromWorld(a);
    // `dirty` and `bodies` hold plain pointers, so they must forget the actor before its record is
    // recycled.
    if (a.queued) dirty.erase(std::remove(dirty.begin(), dirty.end(), &a), dirty.end());
    if (a.kind == ActorKind::Body) bodies.erase(std::remove(bodies.begin(), bodies.end(), &a), bodies.end());
    size_t slot = a.slot;
    // Fills the hole with the last actor, so removal moves one entry but changes the list's order.
    // With five actors and slot 1 leaving, the actor from slot 4 moves to slot 1 and has its
    // `slot` corrected.
    if (slot + 1 != actors.size()) {
        std::swap(actors[slot], actors.back());
        actors[slot]->slot = slot;
    }
    std::unique_ptr<Actor> gone = std::move(actors.back());
    actors.pop_back();
    auto& spare = gone->kind == ActorKind::Body ? spareBodies : spareSingles;
    // On this return `gone` frees the record along with any object it holds.
    if (!gone->object || spare.size() >= spareLimit) return;
    // Cleared for its next use; the Bullet object (out of the world now) and the parts
    // list's room stay.
    std::unique_ptr<btCollisionObject> object = std::move(gone->object);
    // Moved out first, because assigning a blank Actor below would destroy both the object and the
    // list's storage.
    std::vector<ColliderProxy*> parts = std::move(gone->parts);
    parts.clear();
    const ActorKind kind = gone->kind;
    *gone = Actor{};
    gone->kind = kind;
    gone->object = std::move(object);
    gone->parts = std::move(parts);
    spare.push_back(std::move(gone));
}

// Destroys the old body and constructs a new one in the same memory, so no state carries over and
// the body itself needs no allocation. The cast holds because body records are kept apart from
// singles. The actor must be out of the world, which would otherwise keep using a destroyed body.
btRigidBody* PhysicsWorld::Impl::ReuseBody(Actor& a, const btRigidBody::btRigidBodyConstructionInfo& info) {
    if (a.object) {
        // release() keeps the pointer's owner from deleting a body that is already destroyed.
        auto* body = static_cast<btRigidBody*>(a.object.release());
        body->~btRigidBody();
        a.object.reset(new (body) btRigidBody(info));
    } else {
        a.object = std::make_unique<btRigidBody>(info);
    }
    return a.body();
}

btCollisionObject* PhysicsWorld::Impl::ReuseObject(Actor& a) {
    if (a.object) {
        btCollisionObject* obj = a.object.release();
        obj->~btCollisionObject();
        a.object.reset(new (obj) btCollisionObject());
    } else {
        a.object = std::make_unique<btCollisionObject>();
    }
    return a.object.get();
}

// Both arguments are expected totals, not additions. For 80 colliders with 50 present, headroom is
// 16 + 10 = 26, so the spare lists are filled up to 30 + 26 = 56 records.
void PhysicsWorld::Impl::ReserveAhead(size_t colliders, size_t rigidbodies) {
    const size_t headroom = 16 + colliders / 8;
    const size_t joining = (colliders > proxies.size() ? colliders - proxies.size() : 0) + headroom;
    const size_t joiningBodies = (rigidbodies > bodies.size() ? rigidbodies - bodies.size() : 0) + headroom;
    spareLimit = std::max(kSpareLimit, colliders + headroom);
    // Grows by half more than asked (100 gives 150), so slightly larger requests later don't
    // reallocate.
    auto room = [](auto& v, size_t want) {
        if (v.capacity() < want) v.reserve(want + want / 2);
    };
    // A collider joins as a part of a body or as an object of its own: records for both.
    room(spareProxies, spareLimit);
    room(spareSingles, spareLimit);
    room(spareBodies, std::max(kSpareLimit, rigidbodies + headroom));
    while (spareProxies.size() < joining) spareProxies.push_back(std::make_unique<ColliderProxy>());
    while (spareSingles.size() < joining) spareSingles.push_back(SpareRecord());
    while (spareBodies.size() < joiningBodies) spareBodies.push_back(SpareRecord());
    const size_t all = colliders + headroom;
    room(proxies, all);
    room(graveyard, all);
    room(actors, all + rigidbodies);
    room(bodies, rigidbodies + headroom);
    room(bodyTransforms, rigidbodies + headroom);
    room(pending, all);
    room(dirty, all + rigidbodies);
    room(movedScratch, all);
    room(detachScratch, all);
    room(resizedScratch, all + rigidbodies);
    room(spareShapes, spareLimit);
    const size_t contacts = 2 * std::max({pairs.size(), current.size(), events.size()}) + all;
    room(pairs, contacts);
    room(current, contacts);
    room(events, 2 * contacts);
    room(enterScratch, contacts);
    BulletHeap::Reserve(kBulletRoom);
}

std::unique_ptr<Actor> PhysicsWorld::Impl::SpareRecord() {
    auto a = std::make_unique<Actor>();
    a->parts.reserve(4);
    return a;
}

std::unique_ptr<ColliderProxy> PhysicsWorld::Impl::NewProxy() {
    if (spareProxies.empty()) return std::make_unique<ColliderProxy>();
    std::unique_ptr<ColliderProxy> p = std::move(spareProxies.back());
    spareProxies.pop_back();
    return p;
}

// No collision object may still use these shapes: each is offered for reuse or destroyed. Mesh
// shapes are not kept.
void PhysicsWorld::Impl::ClearGraveyard() {
    for (auto& p : graveyard) {
        if (p->shape && !p->mesh && spareShapes.size() < spareLimit)
            spareShapes.push_back({p->built.kind, {p->spareKey[0], p->spareKey[1], p->spareKey[2], p->spareKey[3]},
                                   std::move(p->shape)});
        if (spareProxies.size() < spareLimit) {
            *p = ColliderProxy{};
            spareProxies.push_back(std::move(p));
        }
    }
    graveyard.clear();
}

// Hands ownership to the caller, or returns nullptr when no kept shape has the same kind and
// exactly equal key values.
std::unique_ptr<btCollisionShape> PhysicsWorld::Impl::TakeSpareShape(Collider::Shape::Kind kind, const float (&key)[4]) {
    for (size_t i = spareShapes.size(); i-- > 0;) {
        SpareShape& s = spareShapes[i];
        if (s.kind != kind || s.key[0] != key[0] || s.key[1] != key[1] || s.key[2] != key[2] || s.key[3] != key[3])
            continue;
        std::unique_ptr<btCollisionShape> shape = std::move(s.shape);
        if (i + 1 != spareShapes.size()) spareShapes[i] = std::move(spareShapes.back());
        spareShapes.pop_back();
        return shape;
    }
    return nullptr;
}

// Joins the layers and masks of all parts, so a body passes the filter if any one part would.
// Without parts the mask is 0, which fails Bullet's standard group and mask test against
// everything.
void PhysicsWorld::Impl::ComputeFilter(Actor& a) {
    int group = 0, mask = 0;
    for (ColliderProxy* p : a.parts) {
        group |= Bit(p->layer);
        mask |= static_cast<int>(layerMasks[p->layer & 31]);
    }
    if (a.parts.empty()) {
        if (a.rigidbody) group = Bit(a.rigidbody->gameObject().layer);
        mask = 0;
    }
    a.group = group;
    a.mask = mask;
}

// Bullet takes the filter at insertion, so it is computed first. For an actor already inside this
// does nothing; a changed filter needs Reinsert.
void PhysicsWorld::Impl::AddToWorld(Actor& a) {
    if (a.inWorld) return;
    ComputeFilter(a);
    if (a.kind == ActorKind::Body)
        world.addRigidBody(a.body(), a.group, a.mask);
    else
        world.addCollisionObject(a.object.get(), a.group, a.mask);
    a.inWorld = true;
    a.filterDirty = false;
}

void PhysicsWorld::Impl::RemoveFromWorld(Actor& a) {
    if (!a.inWorld) return;
    if (a.kind == ActorKind::Body)
        world.removeRigidBody(a.body());
    else
        world.removeCollisionObject(a.object.get());
    a.inWorld = false;
}

void PhysicsWorld::Impl::Reinsert(Actor& a) {
    RemoveFromWorld(a);
    AddToWorld(a);
}

}  // namespace pb
