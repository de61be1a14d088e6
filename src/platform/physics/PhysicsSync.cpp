// Bringing the world up to date before a step or a query: registrations, designer-set changes
// (trigger flag, layer, shape and scale, body settings) and moved transforms.
#include "platform/physics/PhysicsWorldImpl.h"

namespace pb {

// Carries changes on the engine's side into the Bullet world before a step or a query. Sync first
// attaches waiting colliders, then visits each actor through SyncBody or SyncSingle, which update
// in place what they can. Work that cannot be done there is only noted: parts that need another
// actor go into a detach list, and changed bodies and filters into the dirty list. After the walk,
// Sync detaches and re-attaches the listed parts, works through the dirty list, and drops contacts
// measured on old sizes. Retired shapes go last, because compounds may point at them until the
// rebuild.
void PhysicsWorld::Impl::SyncBody(Actor& a, bool step, std::vector<ColliderProxy*>& detach) {
    ApplySettings(a);
    bool resized = false;
    for (ColliderProxy* p : a.parts) {
        Collider& c = *p->collider;
        if (c.isTrigger != p->trigger) {
            detach.push_back(p);
            continue;
        }
        if (c.gameObject().layer != p->layer) {
            p->layer = c.gameObject().layer;
            a.filterDirty = true;
            MarkDirty(a);
        }
        if (ShapeChanged(*p)) {
            if (ResizeInPlace(*p)) {
                // The same shape object in its new size: the compound's child (or the
                // body's own shape) stays; only poses, bounds and mass follow.
                const btTransform local = LocalPose(a, *p);
                p->childVersion = c.transform().worldVersion();
                // A body that uses its part's shape directly has nowhere to keep an offset, so
                // this holds only while the part sits unrotated on the body's origin. Otherwise
                // the last branch asks for a rebuild.
                if (a.direct && IsIdentity(local)) {
                    resized = true;
                } else if (a.compound && p->childIndex >= 0 && !a.shapeDirty) {
                    p->local = local;
                    a.compound->updateChildTransform(p->childIndex, local, true);
                    resized = true;
                } else {
                    p->local = local;
                    a.shapeDirty = true;
                    MarkDirty(a);
                }
            } else {
                BuildShape(*p);
                p->local = LocalPose(a, *p);
                a.shapeDirty = true;
                MarkDirty(a);
            }
        }
        const Transform& ct = c.transform();
        // A part on the body's own transform cannot move relative to it. For the others, a new
        // version may mean a move or a new parent, so the body is looked up before the pose.
        if (&ct != a.follow && ct.worldVersion() != p->childVersion) {
            if (FindBody(c, bodyTransforms) != a.rigidbody) {
                detach.push_back(p);
                continue;
            }
            btTransform local = LocalPose(a, *p);
            p->childVersion = ct.worldVersion();
            // Moving the whole body also changes the version of its children, yet a part one unit
            // beside the origin stays one unit beside it. Only a real change of local pose reaches
            // the compound.
            if (!SamePose(local, p->local)) {
                p->local = local;
                if (a.compound && p->childIndex >= 0 && !a.shapeDirty) {
                    a.compound->updateChildTransform(p->childIndex, local, true);
                } else {
                    a.shapeDirty = true;
                    MarkDirty(a);
                }
            }
        }
    }
    // A body waiting for a rebuild is left out, since the rebuild renews its mass as well.
    if (resized && !a.shapeDirty) {
        ApplyMass(a);  // inertia and the continuous-collision radius follow the size
        if (a.inWorld) {
            world.updateSingleAabb(a.body());
            resizedScratch.push_back(a.object.get());
        }
    }
    // Targets are taken up only before a step; a query leaves them waiting. They go to the
    // transform first, so the version check below sees the move and passes it to Bullet.
    if (step && (a.movePosition || a.moveRotation)) {
        if (a.movePosition) a.follow->SetPosition(a.moveTo);
        if (a.moveRotation) a.follow->SetRotation(a.turnTo);
        a.movePosition = a.moveRotation = false;
    }
    const Transform& t = *a.follow;
    // A step stores the version after writing a dynamic body's pose back, so a difference here
    // means that something else moved the transform.
    if (t.worldVersion() != a.version) {
        btTransform pose = PoseOf(t);
        a.version = t.worldVersion();
        btRigidBody* body = a.body();
        a.motion.pose = pose;
        if (a.kinematic) {
            body->setWorldTransform(pose);  // the step measures its motion from the last pose
        } else {
            // Unlike the kinematic case, this also moves Bullet's interpolation pose, so the jump
            // is not taken for motion. Waking the body lets it react to its new place.
            body->setCenterOfMassTransform(pose);
            body->activate(true);
        }
        RefreshAabb(a, step);
    }
}

inline void PhysicsWorld::Impl::RefreshAabb(Actor& a, bool step) {
    // An object outside the world has no broadphase entry to update.
    if (!a.inWorld) return;
    if (step && a.object->isActive()) return;
    world.updateSingleAabb(a.object.get());
}

// Handles actors with one collider. Their object stands at the shape's centre, so there is no
// local pose to keep. Once the part is listed for detaching, the method returns at once and leaves
// the remaining changes to the re-attachment.
void PhysicsWorld::Impl::SyncSingle(Actor& a, bool step, std::vector<ColliderProxy*>& detach) {
    ColliderProxy& p = *a.parts[0];
    Collider& c = *p.collider;
    if (!p.character && c.isTrigger != p.trigger) {
        detach.push_back(&p);
        return;
    }
    if (c.gameObject().layer != p.layer) {
        p.layer = c.gameObject().layer;
        a.filterDirty = true;
        MarkDirty(a);
    }
    bool resized = false;
    if (ShapeChanged(p)) {
        if (!ResizeInPlace(p)) {
            detach.push_back(&p);  // rebuilt with its new shape when re-attached
            return;
        }
        resized = true;  // the same object in the world, in its new size
    }
    const Transform& t = *a.follow;
    if (resized && a.inWorld) resizedScratch.push_back(a.object.get());
    // Resized without moving: only the bounds change. If it also moved, the branch below sets the
    // pose and refreshes the bounds there.
    if (resized && t.worldVersion() == a.version) {
        if (a.inWorld) world.updateSingleAabb(a.object.get());
    } else if (t.worldVersion() != a.version) {
        // Parent changes are counted for all transforms together, so one anywhere makes each such
        // collider look up its body once, at its next move.
        if (!p.character && p.built.kind != Collider::Shape::Kind::Mesh &&
            a.parentsSeen != Transform::ParentChanges()) {
            if (FindBody(c, bodyTransforms) != a.rigidbody) {
                detach.push_back(&p);  // now under another body (or none)
                return;
            }
            a.parentsSeen = Transform::ParentChanges();
        }
        btTransform pose = SinglePose(p);
        a.version = t.worldVersion();
        a.object->setWorldTransform(pose);
        RefreshAabb(a, step);
    }
}

inline void PhysicsWorld::Impl::ForgetResizedContacts() {
    if (resizedScratch.empty()) return;
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        const btCollisionObject* b0 = m->getBody0();
        const btCollisionObject* b1 = m->getBody1();
        // The listed objects are only compared by address. One match is enough to empty the
        // manifold.
        for (const btCollisionObject* o : resizedScratch) {
            if (o == b0 || o == b1) {
                m->clearManifold();
                break;
            }
        }
    }
    resizedScratch.clear();
}

void PhysicsWorld::Impl::Sync(bool step) {
    FlushPending();
    detachScratch.clear();
    resizedScratch.clear();
    for (size_t i = 0; i < actors.size(); ++i) {
        Actor& a = *actors[i];
        if (a.kind == ActorKind::Body)
            SyncBody(a, step, detachScratch);
        else
            SyncSingle(a, step, detachScratch);
    }
    // A part is listed at most once per sync, because its checks stop as soon as it is added.
    for (ColliderProxy* p : detachScratch) {
        Detach(*p);
        QueuePending(*p);
    }
    // Re-attaches the parts just queued, so they take part in this step or query. It comes before
    // ProcessDirty, which then also covers the actors that attaching marked dirty.
    FlushPending();
    ProcessDirty();
    ForgetResizedContacts();
    if (!dispatching) ClearGraveyard();  // nothing in the world points at a retired shape now
}

void PhysicsWorld::Impl::ProcessDirty() {
    // The size is read on each pass, so actors marked during the loop are handled too. The queued
    // flag is cleared before the work, which lets an actor be queued again.
    for (size_t i = 0; i < dirty.size(); ++i) {
        Actor& a = *dirty[i];
        a.queued = false;
        // A rebuild takes precedence: an actor with both flags set goes to RebuildBody, not to
        // Reinsert.
        if (a.kind == ActorKind::Body && a.shapeDirty)
            RebuildBody(a);
        else if (a.filterDirty)
            Reinsert(a);
    }
    dirty.clear();
}

}  // namespace pb
