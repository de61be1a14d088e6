#include "platform/physics/PhysicsWorld.h"

#include "platform/assets/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/BulletHeap.h"
#include "platform/physics/NarrowPhase.h"
#include "platform/physics/SweepBroadphase.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <new>
#include <type_traits>
#include <typeinfo>

namespace pb {

namespace detail {

struct Actor;

// The world's record of one registered collider.
struct ColliderProxy {
    Collider* collider = nullptr;
    uint32_t serial = 0;      // registration order: the stable order of contact callbacks
    size_t slot = 0;          // index in Impl::proxies
    bool alive = true;        // false once unregistered (events still queued skip it)
    bool pending = false;     // waiting to be attached at the next sync
    bool character = false;   // a CharacterController
    bool trigger = false;     // attached as a trigger
    int layer = 0;
    Actor* actor = nullptr;   // the collision object it is part of
    int childIndex = -1;      // place in a body's compound
    btTransform local = btTransform::getIdentity();  // pose in its body
    uint32_t childVersion = ~0u;  // collider transform's worldVersion last seen (body parts)

    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleMesh> mesh;
    Collider::Shape built;    // what the shape was built from
    float spareKey[4] = {};   // the shape's own sizes (see Impl::TakeSpareShape)
    size_t builtVertices = 0, builtTriangles = 0;
    Vector3 builtScale{};
};

enum class ActorKind { Body, Static, Trigger, Character };

// Keeps the pose a kinematic body moves to in the next step.
struct KinematicTarget final : btMotionState {
    btTransform pose = btTransform::getIdentity();
    void getWorldTransform(btTransform& t) const override { t = pose; }
    void setWorldTransform(const btTransform& t) override { pose = t; }
};

// One collision object in the Bullet world.
struct Actor {
    ActorKind kind = ActorKind::Static;
    size_t slot = 0;                          // index in Impl::actors
    std::unique_ptr<btCollisionObject> object;  // a btRigidBody for bodies
    std::unique_ptr<btCompoundShape> compound;
    KinematicTarget motion;
    std::vector<ColliderProxy*> parts;        // Body: its solid colliders in child order; others: the one collider
    Rigidbody* rigidbody = nullptr;           // Body: its body; Trigger: the body it moves with
    Transform* follow = nullptr;              // the transform the object follows
    const void* owner = nullptr;              // colliders with the same owner never pair
    uint32_t version = ~0u;                   // follow->worldVersion() last seen
    bool inWorld = false;
    bool direct = false;                      // Body: the single part's shape without a compound
    bool shapeDirty = false;                  // Body: compound and mass to rebuild
    bool filterDirty = false;                 // group and mask to refresh
    bool queued = false;                      // in Impl::dirty
    int group = 0, mask = 0;
    // Body settings as applied.
    bool kinematic = false, gravity = true;
    bool continuous = false;                  // collisionDetectionMode is Continuous
    float mass = 1;
    Vector3 preVelocity{};                    // before the current step (collision reports)
    bool movePosition = false, moveRotation = false;
    Vector3 moveTo{};
    Quaternion turnTo{};
    // Transform::ParentChanges() when the body this single collider moves with was last looked
    // up: until a parent changes, moving it cannot change the answer. (Bodies joining or
    // leaving need no look-up here: Register(Rigidbody) takes over the colliders below it, and
    // Unregister(Rigidbody) hands back every collider that moved with it.)
    uint64_t parentsSeen = ~0ull;

    btRigidBody* body() const { return static_cast<btRigidBody*>(object.get()); }
    bool isStatic() const { return kind == ActorKind::Static || (kind == ActorKind::Trigger && !rigidbody); }
    bool isDynamic() const { return kind == ActorKind::Body && !kinematic; }
    ColliderProxy* PartAt(int index) const {
        if (parts.empty()) return nullptr;
        if (kind == ActorKind::Body && !direct) {
            if (index < 0 || static_cast<size_t>(index) >= parts.size()) return nullptr;
            return parts[static_cast<size_t>(index)];
        }
        return parts[0];
    }
};

}  // namespace detail

using detail::Actor;
using detail::ActorKind;
using detail::ColliderProxy;

namespace {

constexpr float kTriggerSlack = NarrowPhase::kTriggerSlack;  // a trigger contact counts once the shapes are this close
constexpr float kMinDimension = 1e-4f;

btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
Vector3 ToPb(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
Quaternion ToPb(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

btTransform PoseOf(const Transform& t) { return btTransform(ToBt(t.rotation()), ToBt(t.position())); }

Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

bool NearlyEqual(Vector3 a, Vector3 b, float eps) {
    return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps;
}

bool SameShape(const Collider::Shape& a, const Collider::Shape& b) {
    return a.kind == b.kind && a.center == b.center && a.size == b.size && a.radius == b.radius &&
           a.height == b.height && a.direction == b.direction && a.vertices == b.vertices && a.triangles == b.triangles;
}

bool IsIdentity(const btTransform& t) {
    return t.getOrigin().length2() < 1e-10f && std::fabs(std::fabs(t.getRotation().w()) - 1.0f) < 1e-6f;
}

bool SamePose(const btTransform& a, const btTransform& b) {
    if ((a.getOrigin() - b.getOrigin()).length2() > 1e-10f) return false;
    return std::fabs(std::fabs(a.getRotation().dot(b.getRotation())) - 1.0f) < 1e-6f;
}

Actor* ActorOf(const btCollisionObject* o) { return o ? static_cast<Actor*>(o->getUserPointer()) : nullptr; }

// Whether two actors' colliders may pair at all (layers aside).
bool ActorsInteract(const Actor& a, const Actor& b) {
    if (a.parts.empty() || b.parts.empty()) return false;
    if (a.owner == b.owner) return false;
    if (a.kind == ActorKind::Trigger || b.kind == ActorKind::Trigger) return !(a.isStatic() && b.isStatic());
    return a.isDynamic() || b.isDynamic();
}

// Broadphase pair filter: the layer groups and masks, then who may pair with whom.
struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        Actor* a = ActorOf(static_cast<btCollisionObject*>(p0->m_clientObject));
        Actor* b = ActorOf(static_cast<btCollisionObject*>(p1->m_clientObject));
        if (!a || !b) return false;
        return ActorsInteract(*a, *b);
    }
};

// The world whose layer matrix the compound child filter reads (one engine at a time).
const uint32_t* gLayerMasks = nullptr;

bool ProxyLayersCollide(const ColliderProxy* a, const ColliderProxy* b) {
    if (!gLayerMasks || !a || !b) return true;
    return (gLayerMasks[a->layer & 31] >> (b->layer & 31)) & 1u;
}

// Compound children on layers that do not collide never meet, even when their bodies do.
bool ChildShapesMayCollide(const btCollisionShape* s0, const btCollisionShape* s1) {
    return ProxyLayersCollide(static_cast<const ColliderProxy*>(s0->getUserPointer()),
                              static_cast<const ColliderProxy*>(s1->getUserPointer()));
}

// Nearest registered body on the collider's object or above it. `bodyTransforms` holds the
// transforms of the registered bodies, sorted: only an object found there has its components
// searched. Rigidbody is final, so a component is one exactly when its dynamic type is
// Rigidbody: the type test is a comparison, not a walk of the class hierarchy (a bot's root
// carries half a dozen components, and moving triggers ask after every parent change).
Rigidbody* FindBody(const Collider& c, const std::vector<const Transform*>& bodyTransforms) {
    static_assert(std::is_final_v<Rigidbody>, "the type test below needs Rigidbody to have no subclasses");
    const PhysicsWorld* w = PhysicsWorld::TryGet();
    if (!w) return nullptr;
    for (const Transform* t = &c.transform(); t; t = t->parent()) {
        if (!std::binary_search(bodyTransforms.begin(), bodyTransforms.end(), t)) continue;
        for (Component* comp : t->gameObject().components()) {
            if (typeid(*comp) != typeid(Rigidbody)) continue;
            auto* rb = static_cast<Rigidbody*>(comp);
            if (w->IsInWorld(*rb)) return rb;
        }
    }
    return nullptr;
}

CharacterController* FindCharacter(const Collider& c) {
    for (const Transform* t = &c.transform(); t; t = t->parent())
        if (auto* cc = t->gameObject().GetComponent<CharacterController>()) return cc;
    return nullptr;
}

// Calls a contact hook on every component of `go`, as long as the side's own collider is
// in the world (the other one may leave meanwhile: its object lives until the frame ends).
template <class F> void NotifyObject(GameObject& go, const ColliderProxy& self, F&& call) {
    const auto& comps = go.components();
    for (size_t i = 0; i < comps.size(); ++i) {
        if (!self.alive) return;
        Component* c = comps[i];
        if (c == &go.transform()) continue;
        call(*c);
    }
}

}  // namespace

// ============================================================================ Impl

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    SweepBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;
    btEmptyShape emptyShape;

    std::vector<std::unique_ptr<ColliderProxy>> proxies;
    std::vector<std::unique_ptr<ColliderProxy>> graveyard;
    std::vector<std::unique_ptr<Actor>> actors;
    std::vector<Actor*> bodies;
    std::vector<const Transform*> bodyTransforms;  // of the registered bodies, sorted (FindBody)
    std::vector<ColliderProxy*> pending;
    std::vector<Actor*> dirty;
    uint32_t nextSerial = 1;

    // Records of colliders and bodies that left the world, kept for the next ones that join:
    // objects that come and go (thrown pillows, pooled objects switched off and on) then cost
    // no allocation of records, Bullet collision objects or shapes of the same size.
    // Kept at most: kSpareLimit, or what ReserveAhead sized for (every collider and body of
    // the scene, with headroom).
    static constexpr size_t kSpareLimit = 256;
    size_t spareLimit = kSpareLimit;
    std::vector<std::unique_ptr<Actor>> spareBodies;    // each with its btRigidBody
    std::vector<std::unique_ptr<Actor>> spareSingles;   // each with its btCollisionObject
    std::vector<std::unique_ptr<ColliderProxy>> spareProxies;
    struct SpareShape {
        Collider::Shape::Kind kind;
        float key[4];  // what the shape was built from (half extents; radius and cylinder, axis)
        std::unique_ptr<btCollisionShape> shape;
    };
    std::vector<SpareShape> spareShapes;
    std::vector<ColliderProxy*> movedScratch;

    uint32_t layerMasks[32];
    Vector3 gravity{0, -9.81f, 0};
    double accumulator = 0;
    bool clockRunning = false;  // a collider or body has joined: the accumulator runs
    int maxSteps = 8;
    int steps = 0;
    int dispatching = 0;

    struct Pair {
        uint64_t key = 0;
        bool trigger = false;
        bool announced = false;   // its enter has been sent
        ColliderProxy* a = nullptr;  // the lower serial
        ColliderProxy* b = nullptr;
        Vector3 point{};
        Vector3 normal{};         // towards a
        bool operator<(const Pair& o) const { return key != o.key ? key < o.key : trigger < o.trigger; }
        bool SameAs(const Pair& o) const { return key == o.key && trigger == o.trigger; }
    };
    std::vector<Pair> pairs;     // the overlapping pairs after the last step
    std::vector<Pair> current;
    enum class EventKind { TriggerEnter, TriggerExit, CollisionEnter };
    struct Event {
        EventKind kind;
        Pair pair;
        ColliderProxy* leaver = nullptr;  // a trigger exit because this collider left the world
    };
    std::vector<Event> events;
    std::vector<Event> enterScratch;

    Impl() {
        world.getPairCache()->setOverlapFilterCallback(&filter);
        NarrowPhase::Configure(dispatcher);  // pairs that cannot touch skip their routine; sphere-box routine
        world.setForceUpdateAllAabbs(false);
        world.getSolverInfo().m_numIterations = 6;  // enough for piles of light pillows
        const ProjectSettings& p = Assets::Project();
        for (auto& m : layerMasks) m = ~0u;
        for (const auto& pairNames : p.ignoredLayerPairs) {
            if (pairNames.size() != 2) continue;
            int a = Assets::LayerIndex(pairNames[0]);
            int b = Assets::LayerIndex(pairNames[1]);
            if (a < 0 || b < 0 || a > 31 || b > 31) continue;
            layerMasks[a] &= ~(1u << b);
            layerMasks[b] &= ~(1u << a);
        }
        gravity = p.gravity;
        world.setGravity(ToBt(gravity));
        maxSteps = std::max(1, p.maxStepsPerFrame);
        if (p.fixedTimestep > 0) Time::SetFixedDeltaTime(p.fixedTimestep);
        gLayerMasks = layerMasks;
        gCompoundChildShapePairCallback = &ChildShapesMayCollide;
        gCompoundCompoundChildShapePairCallback = &ChildShapesMayCollide;
    }

    ~Impl() {
        for (auto& a : actors) RemoveFromWorld(*a);
        actors.clear();
        spareBodies.clear();
        spareSingles.clear();
        if (gLayerMasks == layerMasks) {
            gLayerMasks = nullptr;
            gCompoundChildShapePairCallback = nullptr;
            gCompoundCompoundChildShapePairCallback = nullptr;
        }
    }

    static int Bit(int layer) { return Physics::LayerBit(layer); }

    // ------------------------------------------------------------------ actors

    // A cleared record; one of a body keeps its btRigidBody, others their btCollisionObject,
    // to be built again in place (see ReuseBody, ReuseObject).
    Actor& NewActor(ActorKind kind) {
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

    void DeleteActor(Actor& a) {
        RemoveFromWorld(a);
        if (a.queued) dirty.erase(std::remove(dirty.begin(), dirty.end(), &a), dirty.end());
        if (a.kind == ActorKind::Body) bodies.erase(std::remove(bodies.begin(), bodies.end(), &a), bodies.end());
        size_t slot = a.slot;
        if (slot + 1 != actors.size()) {
            std::swap(actors[slot], actors.back());
            actors[slot]->slot = slot;
        }
        std::unique_ptr<Actor> gone = std::move(actors.back());
        actors.pop_back();
        auto& spare = gone->kind == ActorKind::Body ? spareBodies : spareSingles;
        if (!gone->object || spare.size() >= spareLimit) return;
        // Cleared for its next use; the Bullet object (out of the world now) and the parts
        // list's room stay.
        std::unique_ptr<btCollisionObject> object = std::move(gone->object);
        std::vector<ColliderProxy*> parts = std::move(gone->parts);
        parts.clear();
        const ActorKind kind = gone->kind;
        *gone = Actor{};
        gone->kind = kind;
        gone->object = std::move(object);
        gone->parts = std::move(parts);
        spare.push_back(std::move(gone));
    }

    // The actor's btRigidBody built afresh from `info`: in the memory of the one a spare
    // record kept, or new.
    static btRigidBody* ReuseBody(Actor& a, const btRigidBody::btRigidBodyConstructionInfo& info) {
        if (a.object) {
            auto* body = static_cast<btRigidBody*>(a.object.release());
            body->~btRigidBody();
            a.object.reset(new (body) btRigidBody(info));
        } else {
            a.object = std::make_unique<btRigidBody>(info);
        }
        return a.body();
    }

    static btCollisionObject* ReuseObject(Actor& a) {
        if (a.object) {
            btCollisionObject* obj = a.object.release();
            obj->~btCollisionObject();
            a.object.reset(new (obj) btCollisionObject());
        } else {
            a.object = std::make_unique<btCollisionObject>();
        }
        return a.object.get();
    }

    // Records and lists sized so that every collider and body that exists now (pooled and
    // switched-off objects included) can join the world, and the contact lists can double,
    // without a heap request; Bullet's own blocks come from BulletHeap's chunk, given room
    // here. Runs at a scene load and at the end of frames that create objects.
    void ReserveAhead(size_t colliders, size_t rigidbodies) {
        const size_t headroom = 16 + colliders / 8;
        const size_t joining = (colliders > proxies.size() ? colliders - proxies.size() : 0) + headroom;
        const size_t joiningBodies = (rigidbodies > bodies.size() ? rigidbodies - bodies.size() : 0) + headroom;
        spareLimit = std::max(kSpareLimit, colliders + headroom);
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
    static constexpr size_t kBulletRoom = size_t{1} << 20;

    // A record for the spare lists, made ahead of need (NewActor fills it in; its Bullet
    // object is made on first use, from BulletHeap's chunk).
    static std::unique_ptr<Actor> SpareRecord() {
        auto a = std::make_unique<Actor>();
        a->parts.reserve(4);
        return a;
    }

    // A proxy record for a collider joining the world.
    std::unique_ptr<ColliderProxy> NewProxy() {
        if (spareProxies.empty()) return std::make_unique<ColliderProxy>();
        std::unique_ptr<ColliderProxy> p = std::move(spareProxies.back());
        spareProxies.pop_back();
        return p;
    }

    // Retired records go once nothing in the world points at them: their shapes (meshes
    // aside) and the records themselves are kept for reuse.
    void ClearGraveyard() {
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

    // A kept shape built from exactly these values, or nullptr.
    std::unique_ptr<btCollisionShape> TakeSpareShape(Collider::Shape::Kind kind, const float (&key)[4]) {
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

    void MarkDirty(Actor& a) {
        if (a.queued) return;
        a.queued = true;
        dirty.push_back(&a);
    }

    void ComputeFilter(Actor& a) {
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

    void AddToWorld(Actor& a) {
        if (a.inWorld) return;
        ComputeFilter(a);
        if (a.kind == ActorKind::Body)
            world.addRigidBody(a.body(), a.group, a.mask);
        else
            world.addCollisionObject(a.object.get(), a.group, a.mask);
        a.inWorld = true;
        a.filterDirty = false;
    }

    void RemoveFromWorld(Actor& a) {
        if (!a.inWorld) return;
        if (a.kind == ActorKind::Body)
            world.removeRigidBody(a.body());
        else
            world.removeCollisionObject(a.object.get());
        a.inWorld = false;
    }

    void Reinsert(Actor& a) {
        RemoveFromWorld(a);
        AddToWorld(a);
    }

    // ------------------------------------------------------------------ shapes

    // (Re)builds the proxy's shape from the collider's current values; false when the
    // collider has nothing to collide with (an empty mesh).
    bool BuildShape(ColliderProxy& p) {
        const Collider& c = *p.collider;
        Collider::Shape s = c.shape();
        Vector3 scale = c.transform().lossyScale();
        Vector3 sc = Abs(scale);
        const Collider::Shape::Kind oldKind = p.built.kind;
        p.built = s;
        p.builtScale = scale;
        p.builtVertices = s.vertices ? s.vertices->size() : 0;
        p.builtTriangles = s.triangles ? s.triangles->size() : 0;
        std::unique_ptr<btCollisionShape> shape;
        std::unique_ptr<btTriangleMesh> mesh;
        float key[4] = {};
        switch (s.kind) {
        case Collider::Shape::Kind::Box: {
            Vector3 half = Vector3::Scale(Abs(s.size), sc) * 0.5f;
            half = Vector3::Max(half, {kMinDimension, kMinDimension, kMinDimension});
            key[0] = half.x, key[1] = half.y, key[2] = half.z;
            shape = TakeSpareShape(s.kind, key);
            if (!shape) shape = std::make_unique<btBoxShape>(ToBt(half));
            break;
        }
        case Collider::Shape::Kind::Sphere: {
            float r = std::max(std::fabs(s.radius) * std::max({sc.x, sc.y, sc.z}), kMinDimension);
            key[0] = r;
            shape = TakeSpareShape(s.kind, key);
            if (!shape) shape = std::make_unique<btSphereShape>(r);
            break;
        }
        case Collider::Shape::Kind::Capsule: {
            int axis = std::clamp(s.direction, 0, 2);
            float axisScale = axis == 0 ? sc.x : axis == 1 ? sc.y : sc.z;
            float radialScale = axis == 0 ? std::max(sc.y, sc.z) : axis == 1 ? std::max(sc.x, sc.z) : std::max(sc.x, sc.y);
            float r = std::max(std::fabs(s.radius) * radialScale, kMinDimension);
            float h = std::fabs(s.height) * axisScale;
            float cylinder = std::max(0.0f, h - 2.0f * r);
            key[0] = r, key[1] = cylinder, key[2] = static_cast<float>(axis);
            shape = TakeSpareShape(s.kind, key);
            if (shape) break;
            if (axis == 0)
                shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
            else if (axis == 1)
                shape = std::make_unique<btCapsuleShape>(r, cylinder);
            else
                shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
            break;
        }
        case Collider::Shape::Kind::Mesh: {
            if (!s.vertices || !s.triangles) break;
            const auto& v = *s.vertices;
            const auto& t = *s.triangles;
            mesh = std::make_unique<btTriangleMesh>();
            auto valid = [&](int i) { return i >= 0 && static_cast<size_t>(i) < v.size(); };
            for (size_t i = 0; i + 2 < t.size(); i += 3) {
                if (!valid(t[i]) || !valid(t[i + 1]) || !valid(t[i + 2])) continue;
                mesh->addTriangle(ToBt(Vector3::Scale(v[static_cast<size_t>(t[i])], scale)),
                                  ToBt(Vector3::Scale(v[static_cast<size_t>(t[i + 1])], scale)),
                                  ToBt(Vector3::Scale(v[static_cast<size_t>(t[i + 2])], scale)), true);
            }
            if (mesh->getNumTriangles() == 0) {
                mesh.reset();
                break;
            }
            shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
            break;
        }
        }
        if (shape) shape->setUserPointer(&p);
        // The old shape may still be referenced by a compound until it is rebuilt: keep it
        // alive in a retired proxy until the end of the sync.
        if (p.shape) {
            auto retired = NewProxy();
            retired->alive = false;
            retired->built.kind = oldKind;
            std::copy(std::begin(p.spareKey), std::end(p.spareKey), retired->spareKey);
            retired->shape = std::move(p.shape);
            retired->mesh = std::move(p.mesh);
            graveyard.push_back(std::move(retired));
        }
        std::copy(std::begin(key), std::end(key), p.spareKey);
        p.shape = std::move(shape);
        p.mesh = std::move(mesh);
        return p.shape != nullptr;
    }

    // Gives the proxy's box, sphere or capsule the sizes of its collider's current scale in
    // the memory of the shape it has (the same Bullet shape object, built again in place),
    // when nothing but the scale changed; false otherwise (the caller builds a new shape).
    // Bodies and collision objects keep pointing at the shape, so the object stays in the
    // world with its broadphase entry and contact pairs: a shrinking or growing collider
    // costs no allocation and no re-insertion per step.
    bool ResizeInPlace(ColliderProxy& p) {
        if (p.character || !p.shape) return false;
        const Collider& c = *p.collider;
        const Collider::Shape s = c.shape();
        if (!SameShape(s, p.built)) return false;
        const Vector3 scale = c.transform().lossyScale();
        const Vector3 sc = Abs(scale);
        btCollisionShape* raw = p.shape.get();
        float key[4] = {};
        switch (s.kind) {
        case Collider::Shape::Kind::Box: {
            if (raw->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
            Vector3 half = Vector3::Scale(Abs(s.size), sc) * 0.5f;
            half = Vector3::Max(half, {kMinDimension, kMinDimension, kMinDimension});
            key[0] = half.x, key[1] = half.y, key[2] = half.z;
            auto* box = static_cast<btBoxShape*>(raw);
            box->~btBoxShape();
            new (box) btBoxShape(ToBt(half));
            break;
        }
        case Collider::Shape::Kind::Sphere: {
            if (raw->getShapeType() != SPHERE_SHAPE_PROXYTYPE) return false;
            const float r = std::max(std::fabs(s.radius) * std::max({sc.x, sc.y, sc.z}), kMinDimension);
            key[0] = r;
            static_cast<btSphereShape*>(raw)->setUnscaledRadius(r);
            break;
        }
        case Collider::Shape::Kind::Capsule: {
            if (raw->getShapeType() != CAPSULE_SHAPE_PROXYTYPE) return false;
            const int axis = std::clamp(s.direction, 0, 2);
            auto* capsule = static_cast<btCapsuleShape*>(raw);
            if (capsule->getUpAxis() != axis) return false;
            const float axisScale = axis == 0 ? sc.x : axis == 1 ? sc.y : sc.z;
            const float radialScale =
                axis == 0 ? std::max(sc.y, sc.z) : axis == 1 ? std::max(sc.x, sc.z) : std::max(sc.x, sc.y);
            const float r = std::max(std::fabs(s.radius) * radialScale, kMinDimension);
            const float cylinder = std::max(0.0f, std::fabs(s.height) * axisScale - 2.0f * r);
            key[0] = r, key[1] = cylinder, key[2] = static_cast<float>(axis);
            capsule->~btCapsuleShape();
            if (axis == 0)
                new (capsule) btCapsuleShapeX(r, cylinder);
            else if (axis == 1)
                new (capsule) btCapsuleShape(r, cylinder);
            else
                new (capsule) btCapsuleShapeZ(r, cylinder);
            break;
        }
        case Collider::Shape::Kind::Mesh: return false;
        }
        raw->setUserPointer(&p);
        std::copy(std::begin(key), std::end(key), p.spareKey);
        p.builtScale = scale;
        return true;
    }

    bool ShapeChanged(const ColliderProxy& p) const {
        const Collider& c = *p.collider;
        Collider::Shape s = c.shape();
        if (!SameShape(s, p.built)) return true;
        if (s.kind == Collider::Shape::Kind::Mesh &&
            ((s.vertices ? s.vertices->size() : 0) != p.builtVertices ||
             (s.triangles ? s.triangles->size() : 0) != p.builtTriangles))
            return true;
        return !NearlyEqual(c.transform().lossyScale(), p.builtScale, 1e-6f);
    }

    // World pose of a single-collider actor's object: the shape's centre, the object's
    // rotation (characters stay upright).
    static btTransform SinglePose(const ColliderProxy& p) {
        const Transform& t = p.collider->transform();
        Vector3 c = p.built.kind == Collider::Shape::Kind::Mesh ? t.position() : t.TransformPoint(p.built.center);
        Quaternion r = p.character ? Quaternion::identity() : t.rotation();
        return btTransform(ToBt(r), ToBt(c));
    }

    // A part's pose in its body's frame.
    static btTransform LocalPose(const Actor& body, const ColliderProxy& p) {
        const Transform& bt = *body.follow;
        const Transform& ct = p.collider->transform();
        Quaternion inv = Quaternion::Inverse(bt.rotation());
        Vector3 lp = inv * (ct.TransformPoint(p.built.center) - bt.position());
        Quaternion lr = (inv * ct.rotation()).normalized();
        return btTransform(ToBt(lr), ToBt(lp));
    }

    // ------------------------------------------------------------------ attach / detach

    void QueuePending(ColliderProxy& p) {
        if (p.pending) return;
        p.pending = true;
        pending.push_back(&p);
    }

    void FlushPending() {
        // Attaching runs no hooks and queues nothing, so the list stays as it is meanwhile.
        for (size_t i = 0; i < pending.size(); ++i) {
            ColliderProxy* p = pending[i];
            if (!p->alive || !p->pending) continue;
            p->pending = false;
            Attach(*p);
        }
        pending.clear();
    }

    void Attach(ColliderProxy& p) {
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
            body.shapeDirty = true;
            MarkDirty(body);
            return;
        }
        ActorKind kind = p.character ? ActorKind::Character : p.trigger ? ActorKind::Trigger : ActorKind::Static;
        Actor& a = NewActor(kind);
        a.parts.push_back(&p);
        a.follow = &c.transform();
        a.rigidbody = kind == ActorKind::Trigger ? rb : nullptr;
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
        if (kind == ActorKind::Trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        bool moving = kind == ActorKind::Character || (kind == ActorKind::Trigger && rb);
        flags |= moving ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        obj->setCollisionFlags(flags);
        obj->forceActivationState(moving ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        obj->setWorldTransform(SinglePose(p));
        a.version = c.transform().worldVersion();
        AddToWorld(a);
        world.updateSingleAabb(a.object.get());
    }

    // Takes the proxy out of its actor (its contact pairs stay); it is re-attached at the
    // next sync when it is still registered.
    void Detach(ColliderProxy& p) {
        Actor* a = p.actor;
        if (!a) return;
        p.actor = nullptr;
        p.childIndex = -1;
        if (a->kind == ActorKind::Body) {
            auto& parts = a->parts;
            parts.erase(std::remove(parts.begin(), parts.end(), &p), parts.end());
            for (size_t i = 0; i < parts.size(); ++i) parts[i]->childIndex = static_cast<int>(i);
            a->shapeDirty = true;
            MarkDirty(*a);
        } else {
            DeleteActor(*a);
        }
    }

    // ------------------------------------------------------------------ bodies

    void RebuildBody(Actor& a) {
        btRigidBody* body = a.body();
        RemoveFromWorld(a);
        std::unique_ptr<btCompoundShape> old = std::move(a.compound);
        btCollisionShape* shape = &emptyShape;
        a.direct = false;
        if (a.parts.size() == 1 && IsIdentity(a.parts[0]->local)) {
            shape = a.parts[0]->shape.get();
            a.direct = true;
        } else if (!a.parts.empty()) {
            a.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(a.parts.size()));
            for (size_t i = 0; i < a.parts.size(); ++i) {
                a.parts[i]->childIndex = static_cast<int>(i);
                a.compound->addChildShape(a.parts[i]->local, a.parts[i]->shape.get());
            }
            shape = a.compound.get();
        }
        body->setCollisionShape(shape);
        ApplyMass(a);
        a.shapeDirty = false;
        AddToWorld(a);
        world.updateSingleAabb(body);
    }

    void ApplyMass(Actor& a) {
        btRigidBody* body = a.body();
        if (a.kinematic) {
            body->setMassProps(0, btVector3(0, 0, 0));
            body->setCollisionFlags((body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                    btCollisionObject::CF_KINEMATIC_OBJECT);
        } else {
            float m = std::max(a.mass, 1e-4f);
            btVector3 inertia(0, 0, 0);
            if (a.parts.empty()) {
                float i = 0.4f * m * 0.25f;  // a solid ball of radius 0.5
                inertia.setValue(i, i, i);
            } else {
                body->getCollisionShape()->calculateLocalInertia(m, inertia);
            }
            body->setMassProps(m, inertia);
            body->setCollisionFlags(body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        }
        body->updateInertiaTensor();
        body->setGravity(a.gravity && !a.kinematic ? ToBt(gravity) : btVector3(0, 0, 0));
        ApplyContinuous(a);
    }

    // Radius of a ball round the body's origin that lies inside its solid shapes (0 when
    // none does): the largest over the parts of the part's own inner radius less the
    // distance of the part's centre from the origin.
    static float InnerRadius(const Actor& a) {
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
            default: continue;
            }
            smallest = std::min(smallest, r);
            best = std::max(best, r - p->local.getOrigin().length());
        }
        // Parts that all stand off the origin: the smallest part still bounds the sweep.
        if (best <= kMinDimension && std::isfinite(smallest)) best = smallest;
        return best;
    }

    // Bullet's continuous collision: a step that would move the body farther than its inner
    // radius is first swept with a ball a little smaller than that radius (so that resting
    // contacts, which sink in by a few millimetres, do not stop it), and the body advances
    // only as far as the sweep is free; the contact at that point is solved in the next step.
    void ApplyContinuous(Actor& a) {
        btRigidBody* body = a.body();
        const float r = a.continuous && !a.kinematic ? InnerRadius(a) : 0.0f;
        body->setCcdMotionThreshold(r);
        body->setCcdSweptSphereRadius(r * 0.8f);
    }

    // Picks up changed designer-set fields of the body.
    void ApplySettings(Actor& a) {
        Rigidbody& rb = *a.rigidbody;
        btRigidBody* body = a.body();
        if (rb.isKinematic != a.kinematic) {
            a.kinematic = rb.isKinematic;
            RemoveFromWorld(a);
            btTransform pose = PoseOf(*a.follow);
            a.version = a.follow->worldVersion();
            a.motion.pose = pose;
            body->setCenterOfMassTransform(pose);
            body->setInterpolationWorldTransform(pose);
            body->setLinearVelocity(btVector3(0, 0, 0));
            body->setAngularVelocity(btVector3(0, 0, 0));
            body->clearForces();
            a.mass = rb.mass;
            a.gravity = rb.useGravity;
            ApplyMass(a);
            body->forceActivationState(a.kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
            body->activate(true);
            AddToWorld(a);
            world.updateSingleAabb(body);
            return;
        }
        if (rb.useGravity != a.gravity) {
            a.gravity = rb.useGravity;
            body->setGravity(a.gravity && !a.kinematic ? ToBt(gravity) : btVector3(0, 0, 0));
            body->activate(true);
        }
        if (rb.mass != a.mass) {
            a.mass = rb.mass;
            if (!a.kinematic) ApplyMass(a);
        }
        const bool continuous = rb.collisionDetectionMode == CollisionDetectionMode::Continuous;
        if (continuous != a.continuous) {
            a.continuous = continuous;
            ApplyContinuous(a);
        }
    }

    // ------------------------------------------------------------------ sync

    void SyncBody(Actor& a, bool step, std::vector<ColliderProxy*>& detach) {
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
            if (&ct != a.follow && ct.worldVersion() != p->childVersion) {
                if (FindBody(c, bodyTransforms) != a.rigidbody) {
                    detach.push_back(p);
                    continue;
                }
                btTransform local = LocalPose(a, *p);
                p->childVersion = ct.worldVersion();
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
        if (resized && !a.shapeDirty) {
            ApplyMass(a);  // inertia and the continuous-collision radius follow the size
            if (a.inWorld) {
                world.updateSingleAabb(a.body());
                resizedScratch.push_back(a.object.get());
            }
        }
        if (step && (a.movePosition || a.moveRotation)) {
            if (a.movePosition) a.follow->SetPosition(a.moveTo);
            if (a.moveRotation) a.follow->SetRotation(a.turnTo);
            a.movePosition = a.moveRotation = false;
        }
        const Transform& t = *a.follow;
        if (t.worldVersion() != a.version) {
            btTransform pose = PoseOf(t);
            a.version = t.worldVersion();
            btRigidBody* body = a.body();
            a.motion.pose = pose;
            if (a.kinematic) {
                body->setWorldTransform(pose);  // the step measures its motion from the last pose
            } else {
                body->setCenterOfMassTransform(pose);
                body->activate(true);
            }
            RefreshAabb(a, step);
        }
    }

    // Brings the broadphase bounds of a moved object up to date. Before a step an active
    // object needs none: the step itself refreshes the bounds of every active object before
    // it looks for pairs. Queries between steps, and objects that sleep or never move
    // (static geometry), need it at once.
    void RefreshAabb(Actor& a, bool step) {
        if (!a.inWorld) return;
        if (step && a.object->isActive()) return;
        world.updateSingleAabb(a.object.get());
    }

    void SyncSingle(Actor& a, bool step, std::vector<ColliderProxy*>& detach) {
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
        if (resized && t.worldVersion() == a.version) {
            if (a.inWorld) world.updateSingleAabb(a.object.get());
        } else if (t.worldVersion() != a.version) {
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

    std::vector<ColliderProxy*> detachScratch;
    std::vector<const btCollisionObject*> resizedScratch;  // objects whose shapes were resized in place

    // The contact points kept for resized objects were measured on their old size (Bullet
    // keeps a point while it stays within its breaking distance, so a shrinking body would
    // go on standing on its old corners): they are dropped, and the next step finds the
    // contacts of the new size. The pairs and their algorithms stay.
    void ForgetResizedContacts() {
        if (resizedScratch.empty()) return;
        const int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            if (m->getNumContacts() == 0) continue;
            const btCollisionObject* b0 = m->getBody0();
            const btCollisionObject* b1 = m->getBody1();
            for (const btCollisionObject* o : resizedScratch) {
                if (o == b0 || o == b1) {
                    m->clearManifold();
                    break;
                }
            }
        }
        resizedScratch.clear();
    }

    void Sync(bool step) {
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
        for (ColliderProxy* p : detachScratch) {
            Detach(*p);
            QueuePending(*p);
        }
        FlushPending();
        ProcessDirty();
        ForgetResizedContacts();
        if (!dispatching) ClearGraveyard();  // nothing in the world points at a retired shape now
    }

    // Rebuilds the bodies whose parts changed and refreshes changed layer filters.
    void ProcessDirty() {
        for (size_t i = 0; i < dirty.size(); ++i) {
            Actor& a = *dirty[i];
            a.queued = false;
            if (a.kind == ActorKind::Body && a.shapeDirty)
                RebuildBody(a);
            else if (a.filterDirty)
                Reinsert(a);
        }
        dirty.clear();
    }

    // ------------------------------------------------------------------ contacts

    void AddPair(ColliderProxy* p0, ColliderProxy* p1, bool trigger, const btManifoldPoint& pt) {
        Pair pr;
        Vector3 n = ToPb(pt.m_normalWorldOnB);  // points from body 1 towards body 0
        if (p0->serial < p1->serial) {
            pr.a = p0;
            pr.b = p1;
            pr.normal = n;
        } else {
            pr.a = p1;
            pr.b = p0;
            pr.normal = -n;
        }
        pr.key = (static_cast<uint64_t>(pr.a->serial) << 32) | pr.b->serial;
        pr.trigger = trigger;
        pr.point = (ToPb(pt.getPositionWorldOnA()) + ToPb(pt.getPositionWorldOnB())) * 0.5f;
        current.push_back(pr);
    }

    void CollectPairs() {
        current.clear();
        int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            int np = m->getNumContacts();
            if (np == 0) continue;
            Actor* a0 = ActorOf(m->getBody0());
            Actor* a1 = ActorOf(m->getBody1());
            if (!a0 || !a1) continue;
            bool trigger = a0->kind == ActorKind::Trigger || a1->kind == ActorKind::Trigger;
            ColliderProxy* last0 = nullptr;
            ColliderProxy* last1 = nullptr;
            for (int j = 0; j < np; ++j) {
                const btManifoldPoint& pt = m->getContactPoint(j);
                if (trigger && pt.getDistance() > kTriggerSlack) continue;
                ColliderProxy* p0 = a0->PartAt(pt.m_index0);
                ColliderProxy* p1 = a1->PartAt(pt.m_index1);
                if (!p0 || !p1 || (p0 == last0 && p1 == last1)) continue;
                last0 = p0;
                last1 = p1;
                if (!ProxyLayersCollide(p0, p1)) continue;
                AddPair(p0, p1, trigger, pt);
            }
        }
        std::sort(current.begin(), current.end());
        current.erase(std::unique(current.begin(), current.end(), [](const Pair& x, const Pair& y) { return x.SameAs(y); }),
                      current.end());
    }

    void DiffPairs() {
        // Exits first, then the new contacts, each in the stable order of the pairs.
        events.clear();
        enterScratch.clear();
        size_t i = 0, j = 0;
        while (i < pairs.size() || j < current.size()) {
            if (j == current.size() || (i < pairs.size() && pairs[i] < current[j])) {
                if (pairs[i].trigger && pairs[i].announced) events.push_back({EventKind::TriggerExit, pairs[i]});
                ++i;
            } else if (i == pairs.size() || current[j] < pairs[i]) {
                enterScratch.push_back({current[j].trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter, current[j]});
                ++j;
            } else {
                current[j].announced = pairs[i].announced;
                ++i;
                ++j;
            }
        }
        events.insert(events.end(), enterScratch.begin(), enterScratch.end());
        pairs.swap(current);
    }

    Pair* FindPair(const Pair& p) {
        auto it = std::lower_bound(pairs.begin(), pairs.end(), p);
        return (it != pairs.end() && it->SameAs(p)) ? &*it : nullptr;
    }

    static Rigidbody* BodyOf(const ColliderProxy& p) { return p.actor ? p.actor->rigidbody : nullptr; }

    // Sends a contact hook to the components of `self`'s object and of its body's object.
    template <class F> void Notify(const ColliderProxy& self, F&& call) {
        GameObject& go = self.collider->gameObject();
        Rigidbody* rb = BodyOf(self);
        NotifyObject(go, self, call);
        if (rb && &rb->gameObject() != &go && self.alive) NotifyObject(rb->gameObject(), self, call);
    }

    void SendTrigger(bool enter, const ColliderProxy& self, const ColliderProxy& other) {
        Collider& otherCollider = *other.collider;
        Notify(self, [&](Component& c) {
            if (enter)
                HookAccess::TriggerEnter(c, otherCollider);
            else
                HookAccess::TriggerExit(c, otherCollider);
        });
    }

    Vector3 PreVelocity(const ColliderProxy& p) const { return p.actor ? p.actor->preVelocity : Vector3{}; }

    void SendCollision(const ColliderProxy& self, const ColliderProxy& other, Vector3 point, Vector3 normalTowardsSelf) {
        Collision col;
        col.collider = other.collider;
        col.gameObject = &other.collider->gameObject();
        col.rigidbody = BodyOf(other);
        col.relativeVelocity = PreVelocity(self) - PreVelocity(other);
        col.point = point;
        col.normal = normalTowardsSelf;
        Notify(self, [&](Component& c) { HookAccess::CollisionEnter(c, col); });
    }

    // Sends the queued events in order. Hooks may queue more (a collider leaving the world
    // while contacts are sent): those follow, so every component hears an enter before the
    // exit of the same contact. An event starts only while both colliders are in the world;
    // once started, each side hears it while its own collider is.
    void Dispatch() {
        if (events.empty()) return;
        ++dispatching;
        for (size_t i = 0; i < events.size(); ++i) {
            const Event e = events[i];  // a copy: hooks may add events
            ColliderProxy& a = *e.pair.a;
            ColliderProxy& b = *e.pair.b;
            if (e.leaver) {
                ColliderProxy& stays = e.leaver == &a ? b : a;
                if (stays.alive) SendTrigger(false, stays, *e.leaver);
                continue;
            }
            if (!a.alive || !b.alive) continue;
            switch (e.kind) {
            case EventKind::TriggerExit:
                SendTrigger(false, a, b);
                if (b.alive) SendTrigger(false, b, a);
                break;
            case EventKind::TriggerEnter:
                if (Pair* p = FindPair(e.pair)) p->announced = true;
                SendTrigger(true, a, b);
                if (b.alive) SendTrigger(true, b, a);
                break;
            case EventKind::CollisionEnter:
                SendCollision(a, b, e.pair.point, e.pair.normal);
                if (b.alive) SendCollision(b, a, e.pair.point, -e.pair.normal);
                break;
            }
        }
        --dispatching;
        events.clear();
    }

    // Ends every pair of a collider that leaves the world: the other side of each trigger
    // pair whose enter was sent gets OnTriggerExit (after the events already queued).
    void EndPairsOf(ColliderProxy& p) {
        bool any = false;
        for (const Pair& pr : pairs) {
            if (pr.a != &p && pr.b != &p) continue;
            any = true;
            if (pr.trigger && pr.announced) events.push_back({EventKind::TriggerExit, pr, &p});
        }
        if (!any) return;
        pairs.erase(std::remove_if(pairs.begin(), pairs.end(), [&](const Pair& pr) { return pr.a == &p || pr.b == &p; }),
                    pairs.end());
        if (!dispatching) Dispatch();
    }

    // ------------------------------------------------------------------ step

    void Step(float dt) {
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
};

// ============================================================================ module

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {
    current_ = this;
    currentEpoch_ = Engine::Epoch();
}

PhysicsWorld::~PhysicsWorld() {
    // Components outliving the world forget it.
    for (auto& p : impl_->proxies) p->collider->proxy_ = nullptr;
    for (Actor* a : impl_->bodies) a->rigidbody->actor_ = nullptr;
    impl_.reset();
    if (current_ == this) current_ = nullptr;
}

PhysicsWorld* PhysicsWorld::TryGet() {
    if (!current_ || currentEpoch_ != Engine::Epoch() || !Engine::TryGet()) return nullptr;
    return current_;
}

PhysicsWorld& PhysicsWorld::Get() {
    if (PhysicsWorld* w = TryGet()) return *w;
    Engine& e = Engine::Get();
    if (auto* w = e.GetModule<PhysicsWorld>()) {
        current_ = w;
        currentEpoch_ = Engine::Epoch();
        return *w;
    }
    return Engine::RequireModule<PhysicsWorld>("PhysicsWorld");  // throws: there is none
}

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
void PhysicsWorld::ReserveAhead() { impl_->ReserveAhead(Collider::Existing(), Rigidbody::Existing()); }
void PhysicsWorld::SyncTransforms() { impl_->Sync(false); }
int PhysicsWorld::stepCount() const { return impl_->steps; }
int PhysicsWorld::collisionObjectCount() const { return impl_->world.getNumCollisionObjects(); }

bool PhysicsWorld::IsInWorld(const Collider& c) const {
    return c.proxy_ && c.proxy_->alive && (c.proxy_->actor || c.proxy_->pending);
}
bool PhysicsWorld::IsInWorld(const Rigidbody& rb) const { return rb.actor_ != nullptr; }

bool PhysicsWorld::LayersCollide(int a, int b) const {
    if (a < 0 || b < 0 || a > 31 || b > 31) return false;
    return (impl_->layerMasks[a] >> b) & 1u;
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || b < 0 || a > 31 || b > 31) return;
    auto& masks = impl_->layerMasks;
    if (ignore) {
        masks[a] &= ~(1u << b);
        masks[b] &= ~(1u << a);
    } else {
        masks[a] |= 1u << b;
        masks[b] |= 1u << a;
    }
    for (auto& actor : impl_->actors) {
        actor->filterDirty = true;
        impl_->MarkDirty(*actor);
    }
}

Vector3 PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::SetGravity(Vector3 g) {
    impl_->gravity = g;
    impl_->world.setGravity(ToBt(g));
    for (Actor* a : impl_->bodies) {
        a->body()->setGravity(a->gravity && !a->kinematic ? ToBt(g) : btVector3(0, 0, 0));
        a->body()->activate(true);
    }
}

// ---------------------------------------------------------------------------- registration

void PhysicsWorld::Register(Collider& c) {
    if (c.proxy_) return;
    Impl& m = *impl_;
    m.clockRunning = true;
    std::unique_ptr<ColliderProxy> p = m.NewProxy();
    p->collider = &c;
    p->serial = m.nextSerial++;
    p->character = dynamic_cast<CharacterController*>(&c) != nullptr;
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
    p->alive = false;
    c.proxy_ = nullptr;
    m.EndPairsOf(*p);
    size_t slot = p->slot;
    if (slot + 1 != m.proxies.size()) {
        std::swap(m.proxies[slot], m.proxies.back());
        m.proxies[slot]->slot = slot;
    }
    m.graveyard.push_back(std::move(m.proxies.back()));
    m.proxies.pop_back();
}

void PhysicsWorld::TriggerFlagChanged(Collider& c) {
    ColliderProxy* p = c.proxy_;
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
    rb.actor_ = &a;
    m.bodies.push_back(&a);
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
    moved.assign(a->parts.begin(), a->parts.end());
    a->parts.clear();
    for (auto& other : m.actors)
        if (other.get() != a && (other->rigidbody == &rb || other->owner == &rb)) moved.push_back(other->parts[0]);
    for (ColliderProxy* p : moved) {
        if (p->actor != a) m.Detach(*p);
        p->actor = nullptr;
        p->childIndex = -1;
        m.QueuePending(*p);
    }
    m.DeleteActor(*a);
}

Rigidbody* PhysicsWorld::AttachedBody(const Collider& c) const {
    if (c.proxy_ && c.proxy_->actor && !c.proxy_->character) return c.proxy_->actor->rigidbody;
    if (c.proxy_ && c.proxy_->character) return nullptr;
    return FindBody(c, impl_->bodyTransforms);
}

// ---------------------------------------------------------------------------- bodies

void PhysicsWorld::ApplyBodySettings(Rigidbody& rb) {
    if (rb.actor_) impl_->ApplySettings(*rb.actor_);
}

Vector3 PhysicsWorld::BodyVelocity(const Rigidbody& rb, bool angular) const {
    const Actor* a = rb.actor_;
    if (!a) return angular ? rb.angularVelocity_ : rb.velocity_;
    return ToPb(angular ? a->body()->getAngularVelocity() : a->body()->getLinearVelocity());
}

void PhysicsWorld::SetBodyVelocity(Rigidbody& rb, Vector3 v, bool angular) {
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

// ---------------------------------------------------------------------------- queries

namespace {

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
        if (!a || a->parts.empty()) return false;
        if (a->kind == ActorKind::Trigger && !queryTriggers) return false;
        return (proxy->m_collisionFilterGroup & m_collisionFilterMask) != 0;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        Actor* a = ActorOf(r.m_collisionObject);
        int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderProxy* p = a ? a->PartAt(index) : nullptr;
        if (!p || !(Physics::LayerBit(p->layer) & layerMask)) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.length2() > 0) n.normalize();
        RaycastHit hit;
        hit.collider = p->collider;
        hit.distance = r.m_hitFraction * length;
        hit.point = ToPb(from.lerp(to, r.m_hitFraction));
        hit.normal = ToPb(n);
        if (all) {
            all->push_back(hit);
            m_collisionObject = r.m_collisionObject;
            return m_closestHitFraction;  // keep looking along the whole ray
        }
        if (r.m_hitFraction <= m_closestHitFraction) {
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
            best = hit;
            found = true;
        }
        return m_closestHitFraction;
    }
};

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
        if (!p || !((selfMask >> (p->layer & 31)) & 1)) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.length2() > 0) n.normalize();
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
        if (depth <= 1e-4f) return 0;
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
    if (dir == Vector3::zero() || !(maxDistance > 0)) return false;
    float length = std::min(maxDistance, Physics::MaxRayLength);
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
        std::sort(all->begin(), all->end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
        if (nearest && !all->empty()) *nearest = all->front();
        return !all->empty();
    }
    if (cb.found && nearest) *nearest = cb.best;
    return cb.found;
}

bool PhysicsWorld::SweepCharacter(const CharacterController& cc, Vector3 from, Vector3 motion, CapsuleSweepHit& hit) {
    ColliderProxy* p = cc.proxy_;
    if (!p || !p->actor || !p->shape) return false;
    float len = motion.magnitude();
    if (len < 1e-6f) return false;
    SweepCallback cb;
    cb.self = p->actor->object.get();
    cb.selfOwner = p->actor->owner;
    cb.selfMask = static_cast<int>(impl_->layerMasks[p->layer & 31]);
    cb.direction = ToBt(motion / len);
    cb.m_collisionFilterGroup = Impl::Bit(p->layer);
    cb.m_collisionFilterMask = cb.selfMask;
    btTransform a(btQuaternion::getIdentity(), ToBt(from));
    btTransform b(btQuaternion::getIdentity(), ToBt(from + motion));
    impl_->world.convexSweepTest(static_cast<const btConvexShape*>(p->shape.get()), a, b, cb, 0);
    if (!cb.found) return false;
    hit = cb.hit;
    hit.distance = cb.m_closestHitFraction * len;
    return true;
}

Vector3 PhysicsWorld::CharacterPenetration(const CharacterController& cc, Vector3 center) {
    ColliderProxy* p = cc.proxy_;
    if (!p || !p->actor || !p->shape) return {};
    btCollisionObject* obj = p->actor->object.get();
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

void PhysicsWorld::PlaceCharacter(const CharacterController& cc) {
    ColliderProxy* p = cc.proxy_;
    if (!p) return;
    Impl& m = *impl_;
    m.FlushPending();
    m.ProcessDirty();
    if (!p->actor) return;
    Actor& a = *p->actor;
    if (cc.gameObject().layer != p->layer) {
        p->layer = cc.gameObject().layer;
        m.Reinsert(a);
    }
    if (m.ShapeChanged(*p)) {
        m.BuildShape(*p);
        m.RemoveFromWorld(a);
        a.object->setCollisionShape(p->shape.get());
        m.AddToWorld(a);
    }
    a.object->setWorldTransform(Impl::SinglePose(*p));
    a.version = a.follow->worldVersion();
    if (a.inWorld) m.world.updateSingleAabb(a.object.get());
}

}  // namespace pb
