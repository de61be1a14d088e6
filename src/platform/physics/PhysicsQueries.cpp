// Queries of the world: ray casts, and the character mover's capsule sweeps, overlap push
// and placement.
#include "platform/physics/PhysicsWorldImpl.h"

#include "platform/physics/RaycastHit.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

namespace pb {

namespace {

// Receives the hits of one ray. With all set it stores every accepted hit along the ray; otherwise
// it keeps the nearest in best and shortens the ray as it goes. Objects are filtered first in
// needsCollision, then the single part by its layer in addSingleResult.
struct RayCallback final : btCollisionWorld::RayResultCallback {
    btVector3 from, to;
    float length = 0;
    int layerMask = -1;
    bool queryTriggers = true;
    std::vector<RaycastHit>* all = nullptr;
    RaycastHit best;
    bool found = false;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        Actor* a = ActorOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
        // A body without parts carries just the empty shape and has no collider to report.
        if (!a || a->parts.empty()) return false;
        if (a->kind == ActorKind::Trigger && !queryTriggers) return false;
        return (proxy->m_collisionFilterGroup & m_collisionFilterMask) != 0;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        Actor* a = ActorOf(r.m_collisionObject);
        // For a compound Bullet passes the child index in m_triangleIndex. A plain shape may come
        // without shape info, and -1 then stands for no child.
        int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderProxy* p = a ? a->PartAt(index) : nullptr;
        // The broadphase group speaks for the whole object, while the part that was hit may be on
        // a layer outside the mask. Returning the fraction unchanged ignores the hit without
        // shortening the ray.
        if (!p || !(Physics::LayerBit(p->layer) & layerMask)) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // A zero normal is left alone, since normalizing it would divide by zero.
        if (n.length2() > 0) n.normalize();
        RaycastHit hit;
        hit.collider = p->collider;
        // The fraction runs from 0 to 1 along the ray: 0.25 of a length of 8 is a distance of 2.
        hit.distance = r.m_hitFraction * length;
        hit.point = ToPb(from.lerp(to, r.m_hitFraction));
        hit.normal = ToPb(n);
        if (all) {
            all->push_back(hit);
            m_collisionObject = r.m_collisionObject;
            return m_closestHitFraction;  // keep looking along the whole ray
        }
        // Equality counts, so a hit at the very end of the ray is accepted, and of two equal hits
        // the later one stays.
        if (r.m_hitFraction <= m_closestHitFraction) {
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
            best = hit;
            found = true;
        }
        return m_closestHitFraction;
    }
};

// Receives the hits of a character's capsule sweep and keeps the nearest one that opposes the
// motion. Triggers and objects with the character's own owner are passed over, so its own
// colliders do not block it.
struct SweepCallback final : btCollisionWorld::ConvexResultCallback {
    const btCollisionObject* self = nullptr;
    const void* selfOwner = nullptr;
    int selfMask = 0;
    btVector3 direction;
    CapsuleSweepHit hit;
    bool found = false;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (obj == self) return false;
        Actor* a = ActorOf(obj);
        if (!a || a->parts.empty() || a->kind == ActorKind::Trigger || a->owner == selfOwner) return false;
        return (proxy->m_collisionFilterGroup & selfMask) != 0;
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        Actor* a = ActorOf(r.m_hitCollisionObject);
        int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderProxy* p = a ? a->PartAt(index) : nullptr;
        // Masking the layer with 31 keeps the shift within the width of an int.
        if (!p || !((selfMask >> (p->layer & 31)) & 1)) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.length2() > 0) n.normalize();
        // Only a surface facing the motion blocks it. Moving down onto a floor gives a dot product
        // of -1 and counts; walking along that floor gives 0 and does not, or the floor underfoot
        // would stop each step at once.
        if (n.dot(direction) > -1e-4f) return m_closestHitFraction;  // moving away from (or along) it
        if (r.m_hitFraction < m_closestHitFraction) {
            m_closestHitFraction = r.m_hitFraction;
            hit.normal = ToPb(n);
            hit.point = ToPb(r.m_hitPointLocal);
            hit.collider = p->collider;
            found = true;
        }
        return m_closestHitFraction;
    }
};

// Finds the way out of the deepest single overlap. Overlaps are not added up, so one push may
// leave others in place.
struct PenetrationCallback final : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self = nullptr;
    const void* selfOwner = nullptr;
    int selfMask = 0;
    btVector3 push{0, 0, 0};
    float deepest = 0;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (obj == self) return false;
        Actor* a = ActorOf(obj);
        if (!a || a->parts.empty() || a->kind == ActorKind::Trigger || a->owner == selfOwner) return false;
        return (proxy->m_collisionFilterGroup & selfMask) != 0;
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        float depth = -cp.getDistance();
        // Distance is negative inside an overlap; gaps and overlaps of up to 0.0001 are ignored.
        if (depth <= 1e-4f) return 0;
        // Bullet may list the character as either object. Its normal points from B to A, so it
        // pushes the character out as it stands when the character is A and has to be negated when
        // it is B: depth 0.2 with an upward normal then gives a push of 0.2 downwards.
        bool selfIsA = w0->getCollisionObject() == self;
        const btCollisionObject* other = selfIsA ? w1->getCollisionObject() : w0->getCollisionObject();
        Actor* a = ActorOf(other);
        ColliderProxy* p = a ? a->PartAt(selfIsA ? index1 : index0) : nullptr;
        if (!p || !((selfMask >> (p->layer & 31)) & 1)) return 0;
        if (depth > deepest) {
            deepest = depth;
            push = (selfIsA ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB) * depth;
        }
        return 0;
    }
};

}  // namespace

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, bool queryTriggers,
                           RaycastHit* nearest, std::vector<RaycastHit>* all) {
    if (all) all->clear();
    Vector3 dir = direction.normalized();
    // Written as a negated comparison so that a NaN distance is refused along with zero and
    // negative ones.
    if (dir == Vector3::zero() || !(maxDistance > 0)) return false;
    // The cap also turns an infinite distance into an end point that can be computed.
    float length = std::min(maxDistance, Physics::MaxRayLength);
    // Newly registered colliders wait in a queue until a sync, so the sync comes before the ray.
    impl_->Sync(false);
    RayCallback cb;
    cb.from = ToBt(origin);
    cb.to = ToBt(origin + dir * length);
    cb.length = length;
    cb.layerMask = layerMask;
    cb.queryTriggers = queryTriggers;
    cb.all = all;
    // The default filter group of a ray misses objects outside group 1: ask for every group.
    cb.m_collisionFilterGroup = -1;
    cb.m_collisionFilterMask = layerMask;
    impl_->world.rayTest(cb.from, cb.to, cb);
    if (all) {
        // Hits at the same distance keep the order the ray met them in, in every standard
        // library: an insertion sort, stable and in place (a ray meets a few colliders).
        const auto nearer = [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; };
        // Everything before it is already sorted. upper_bound finds the first farther hit and the
        // rotation moves the current one in front of it: 5, 2, 5 becomes 2, 5, 5 with the two
        // fives in their old order.
        for (auto it = all->begin(); it != all->end(); ++it)
            std::rotate(std::upper_bound(all->begin(), it, *it, nearer), it, it + 1);
        if (nearest && !all->empty()) *nearest = all->front();
        return !all->empty();
    }
    if (cb.found && nearest) *nearest = cb.best;
    return cb.found;
}

// Sweeps the character's shape along motion and fills hit only when it returns true. It does not
// sync the world itself. False means no obstacle, but also a controller that is not attached yet
// or a motion too short to have a direction.
bool PhysicsWorld::SweepCharacter(const CharacterController& cc, Vector3 from, Vector3 motion, CapsuleSweepHit& hit) {
    ColliderProxy* p = cc.proxy_;
    if (!p || !p->actor || !p->shape) return false;
    float len = motion.magnitude();
    if (len < 1e-6f) return false;
    SweepCallback cb;
    cb.self = p->actor->object.get();
    cb.selfOwner = p->actor->owner;
    // The mask lists the layers this character's layer collides with, used by the broadphase
    // filter and again for each part.
    cb.selfMask = static_cast<int>(impl_->layerMasks[p->layer & 31]);
    cb.direction = ToBt(motion / len);
    cb.m_collisionFilterGroup = Impl::Bit(p->layer);
    cb.m_collisionFilterMask = cb.selfMask;
    btTransform a(btQuaternion::getIdentity(), ToBt(from));
    btTransform b(btQuaternion::getIdentity(), ToBt(from + motion));
    // The cast relies on a character's shape being convex; Bullet sweeps no other kind.
    impl_->world.convexSweepTest(static_cast<const btConvexShape*>(p->shape.get()), a, b, cb, 0);
    if (!cb.found) return false;
    hit = cb.hit;
    // Turns the fraction back into a length: 0.5 of a motion of 0.4 is 0.2.
    hit.distance = cb.m_closestHitFraction * len;
    return true;
}

Vector3 PhysicsWorld::CharacterPenetration(const CharacterController& cc, Vector3 center) {
    ColliderProxy* p = cc.proxy_;
    if (!p || !p->actor || !p->shape) return {};
    btCollisionObject* obj = p->actor->object.get();
    // contactTest works from the object's own transform, so the object is moved to the tested
    // centre for the call and put back afterwards. Its broadphase box is never updated in between
    // and still fits the restored pose.
    btTransform saved = obj->getWorldTransform();
    obj->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    PenetrationCallback cb;
    cb.self = obj;
    cb.selfOwner = p->actor->owner;
    cb.selfMask = static_cast<int>(impl_->layerMasks[p->layer & 31]);
    cb.m_collisionFilterGroup = Impl::Bit(p->layer);
    cb.m_collisionFilterMask = cb.selfMask;
    impl_->world.contactTest(obj, cb);
    obj->setWorldTransform(saved);
    return ToPb(cb.push);
}

// Brings the character's collision object in line with its component at once, without waiting for
// the next sync: layer, shape, then pose.
void PhysicsWorld::PlaceCharacter(const CharacterController& cc) {
    ColliderProxy* p = cc.proxy_;
    if (!p) return;
    Impl& m = *impl_;
    // A controller registered a moment ago has no actor until the queue is flushed; if its shape
    // cannot be built there is still none, hence the check after it.
    m.FlushPending();
    m.ProcessDirty();
    if (!p->actor) return;
    Actor& a = *p->actor;
    if (cc.gameObject().layer != p->layer) {
        p->layer = cc.gameObject().layer;
        // Bullet fixes an object's filter group and mask when it is added, so a new layer takes
        // effect by inserting it again.
        m.Reinsert(a);
    }
    if (m.ShapeChanged(*p)) {
        m.BuildShape(*p);
        m.RemoveFromWorld(a);
        a.object->setCollisionShape(p->shape.get());
        m.AddToWorld(a);
    }
    a.object->setWorldTransform(Impl::SinglePose(*p));
    // Notes the transform version this pose was read from.
    a.version = a.follow->worldVersion();
    if (a.inWorld) m.world.updateSingleAabb(a.object.get());
}

}  // namespace pb
