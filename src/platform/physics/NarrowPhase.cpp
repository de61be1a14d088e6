#include "platform/physics/NarrowPhase.h"

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include <BulletCollision/CollisionShapes/btBoxShape.h>

#include <algorithm>
#include <cmath>

namespace pb {

btManifoldArray NarrowPhase::scratch_;

void NarrowPhase::Configure(btCollisionDispatcher& dispatcher) {
    dispatcher.setNearCallback(&NarrowPhase::NearCallback);
    // Stateless factories, shared by every dispatcher (they outlive them all).
    static btSphereBoxCollisionAlgorithm::CreateFunc sphereBox;
    static btSphereBoxCollisionAlgorithm::CreateFunc boxSphere;
    boxSphere.m_swapped = true;
    dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBox);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxSphere);
}

namespace {
// Largest distance along an axis between two boxes; zero or less when they overlap.
float Gap(const btVector3& minA, const btVector3& maxA, const btVector3& minB, const btVector3& maxB) {
    const btVector3 apart0 = minB - maxA;  // B beyond A
    const btVector3 apart1 = minA - maxB;  // A beyond B
    return std::max({apart0.x(), apart0.y(), apart0.z(), apart1.x(), apart1.y(), apart1.z()});
}

// The gap in `a`'s own frame: a's box there (tight for a box shape) against the box holding b
// as seen from a.
float GapInFrameOf(const btCollisionObject& a, const btCollisionObject& b) {
    btVector3 minA, maxA, minB, maxB;
    a.getCollisionShape()->getAabb(btTransform::getIdentity(), minA, maxA);
    b.getCollisionShape()->getAabb(a.getWorldTransform().inverseTimes(b.getWorldTransform()), minB, maxB);
    return Gap(minA, maxA, minB, maxB);
}
}  // namespace

float NarrowPhase::BoxGap(const btCollisionObject& a, const btCollisionObject& b) {
    btVector3 minA, maxA, minB, maxB;
    a.getCollisionShape()->getAabb(a.getWorldTransform(), minA, maxA);
    b.getCollisionShape()->getAabb(b.getWorldTransform(), minB, maxB);
    return Gap(minA, maxA, minB, maxB);
}

float NarrowPhase::Separation(const btCollisionObject& a, const btCollisionObject& b, float enough) {
    float gap = BoxGap(a, b);
    // A turned box's world box is much larger than the box; in its own frame it is exact.
    // (Other shapes' own boxes gain little over their world boxes: not worth the time.)
    if (gap <= enough && a.getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE)
        gap = std::max(gap, GapInFrameOf(a, b));
    if (gap <= enough && b.getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE)
        gap = std::max(gap, GapInFrameOf(b, a));
    return gap;
}

bool NarrowPhase::CannotTouch(const btBroadphasePair& pair, const btDispatcherInfo& info) {
    if (!pair.m_algorithm || info.m_dispatchFunc != btDispatcherInfo::DISPATCH_DISCRETE) return false;
    const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    // isConvex() is false for compounds, meshes, planes and the empty shape.
    if (!o0->getCollisionShape()->isConvex() || !o1->getCollisionShape()->isConvex()) return false;
    scratch_.resize(0);
    pair.m_algorithm->getAllContactManifolds(scratch_);
    if (scratch_.size() == 0) return false;
    btScalar threshold = 0;
    for (int i = 0; i < scratch_.size(); ++i) {
        const btPersistentManifold* m = scratch_[i];
        if (m->getNumContacts() != 0) return false;
        threshold = std::max(threshold, m->getContactBreakingThreshold());
    }
    const float enough = threshold + kSlack;
    return Separation(*o0, *o1, enough) > enough;
}

namespace {
// Shapes whose own origin lies inside them, wherever they are turned.
bool CentredShape(int type) {
    return type == BOX_SHAPE_PROXYTYPE || type == SPHERE_SHAPE_PROXYTYPE || type == CAPSULE_SHAPE_PROXYTYPE ||
           type == CYLINDER_SHAPE_PROXYTYPE;
}

// Whether `other`'s origin lies inside `box`'s core (the box less its rounded margin) by more
// than `depth` on every side.
bool CentreDeepInBox(const btCollisionObject& box, const btCollisionObject& other, float depth) {
    if (box.getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
    if (!CentredShape(other.getCollisionShape()->getShapeType())) return false;
    const auto* shape = static_cast<const btBoxShape*>(box.getCollisionShape());
    const btVector3 local = box.getWorldTransform().invXform(other.getWorldTransform().getOrigin());
    const btVector3 room = shape->getHalfExtentsWithoutMargin() - btVector3(depth, depth, depth);
    return std::fabs(local.x()) < room.x() && std::fabs(local.y()) < room.y() && std::fabs(local.z()) < room.z();
}
}  // namespace

bool NarrowPhase::TriggerStaysInside(const btBroadphasePair& pair, const btDispatcherInfo& info) {
    if (!pair.m_algorithm || info.m_dispatchFunc != btDispatcherInfo::DISPATCH_DISCRETE) return false;
    const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (o0->hasContactResponse() && o1->hasContactResponse()) return false;  // not a trigger pair
    if (!CentreDeepInBox(*o0, *o1, kDeep) && !CentreDeepInBox(*o1, *o0, kDeep)) return false;
    scratch_.resize(0);
    pair.m_algorithm->getAllContactManifolds(scratch_);
    if (scratch_.size() != 1) return false;
    const btPersistentManifold* m = scratch_[0];
    for (int i = 0; i < m->getNumContacts(); ++i)
        if (m->getContactPoint(i).getDistance() <= kTriggerSlack) return true;
    return false;
}

void NarrowPhase::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    if (CannotTouch(pair, info) || TriggerStaysInside(pair, info)) return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

}  // namespace pb
