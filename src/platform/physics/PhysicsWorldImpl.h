#pragma once
// Private to src/platform/physics (it includes Bullet): the physics world's records of
// colliders and collision objects, the helpers they share, and PhysicsWorld::Impl, whose
// member functions the Physics*.cpp files of this folder define, one file per section.
#include "platform/physics/PhysicsWorld.h"

#include "platform/assets/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/BulletHeap.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/NarrowPhase.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SweepBroadphase.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <new>
#include <type_traits>
#include <typeinfo>
#include <vector>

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

// A trigger contact counts once the shapes are this close.
inline constexpr float kTriggerSlack = NarrowPhase::kTriggerSlack;
inline constexpr float kMinDimension = 1e-4f;

inline btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline Vector3 ToPb(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion ToPb(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

inline btTransform PoseOf(const Transform& t) { return btTransform(ToBt(t.rotation()), ToBt(t.position())); }

inline Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

inline bool NearlyEqual(Vector3 a, Vector3 b, float eps) {
    return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps;
}

inline bool SameShape(const Collider::Shape& a, const Collider::Shape& b) {
    return a.kind == b.kind && a.center == b.center && a.size == b.size && a.radius == b.radius &&
           a.height == b.height && a.direction == b.direction && a.vertices == b.vertices && a.triangles == b.triangles;
}

inline bool IsIdentity(const btTransform& t) {
    return t.getOrigin().length2() < 1e-10f && std::fabs(std::fabs(t.getRotation().w()) - 1.0f) < 1e-6f;
}

inline bool SamePose(const btTransform& a, const btTransform& b) {
    if ((a.getOrigin() - b.getOrigin()).length2() > 1e-10f) return false;
    return std::fabs(std::fabs(a.getRotation().dot(b.getRotation())) - 1.0f) < 1e-6f;
}

inline Actor* ActorOf(const btCollisionObject* o) { return o ? static_cast<Actor*>(o->getUserPointer()) : nullptr; }

// Whether two actors' colliders may pair at all (layers aside).
inline bool ActorsInteract(const Actor& a, const Actor& b) {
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
inline const uint32_t* gLayerMasks = nullptr;

inline bool ProxyLayersCollide(const ColliderProxy* a, const ColliderProxy* b) {
    if (!gLayerMasks || !a || !b) return true;
    return (gLayerMasks[a->layer & 31] >> (b->layer & 31)) & 1u;
}

// Compound children on layers that do not collide never meet, even when their bodies do.
inline bool ChildShapesMayCollide(const btCollisionShape* s0, const btCollisionShape* s1) {
    return ProxyLayersCollide(static_cast<const ColliderProxy*>(s0->getUserPointer()),
                              static_cast<const ColliderProxy*>(s1->getUserPointer()));
}

// Nearest registered body on the collider's object or above it. `bodyTransforms` holds the
// transforms of the registered bodies, sorted: only an object found there has its components
// searched. Rigidbody is final, so a component is one exactly when its dynamic type is
// Rigidbody: the type test is a comparison, not a walk of the class hierarchy (a bot's root
// carries half a dozen components, and moving triggers ask after every parent change).
inline Rigidbody* FindBody(const Collider& c, const std::vector<const Transform*>& bodyTransforms) {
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

inline CharacterController* FindCharacter(const Collider& c) {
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

}  // namespace detail

using detail::Abs;
using detail::Actor;
using detail::ActorKind;
using detail::ActorOf;
using detail::ChildShapesMayCollide;
using detail::ColliderProxy;
using detail::FindBody;
using detail::FindCharacter;
using detail::gLayerMasks;
using detail::IsIdentity;
using detail::kMinDimension;
using detail::kTriggerSlack;
using detail::NearlyEqual;
using detail::NotifyObject;
using detail::PairFilter;
using detail::PoseOf;
using detail::ProxyLayersCollide;
using detail::SamePose;
using detail::SameShape;
using detail::ToBt;
using detail::ToPb;

// The world's state. Its member functions are defined in the files named in the sections below.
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
        uint32_t found = 0;       // its place among the contacts found in the step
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

    Impl();
    ~Impl();

    static int Bit(int layer) { return Physics::LayerBit(layer); }

    // ------------------------------------------------------------------ actors (PhysicsActors.cpp)

    // A cleared record; one of a body keeps its btRigidBody, others their btCollisionObject,
    // to be built again in place (see ReuseBody, ReuseObject).
    Actor& NewActor(ActorKind kind);
    void DeleteActor(Actor& a);

    // The actor's btRigidBody built afresh from `info`: in the memory of the one a spare
    // record kept, or new.
    static btRigidBody* ReuseBody(Actor& a, const btRigidBody::btRigidBodyConstructionInfo& info);
    static btCollisionObject* ReuseObject(Actor& a);

    // Records and lists sized so that every collider and body that exists now (pooled and
    // switched-off objects included) can join the world, and the contact lists can double,
    // without a heap request; Bullet's own blocks come from BulletHeap's chunk, given room
    // here. Runs at a scene load and at the end of frames that create objects.
    void ReserveAhead(size_t colliders, size_t rigidbodies);
    static constexpr size_t kBulletRoom = size_t{1} << 20;

    // A record for the spare lists, made ahead of need (NewActor fills it in; its Bullet
    // object is made on first use, from BulletHeap's chunk).
    static std::unique_ptr<Actor> SpareRecord();

    // A proxy record for a collider joining the world.
    std::unique_ptr<ColliderProxy> NewProxy();

    // Retired records go once nothing in the world points at them: their shapes (meshes
    // aside) and the records themselves are kept for reuse.
    void ClearGraveyard();

    // A kept shape built from exactly these values, or nullptr.
    std::unique_ptr<btCollisionShape> TakeSpareShape(Collider::Shape::Kind kind, const float (&key)[4]);

    void MarkDirty(Actor& a) {
        if (a.queued) return;
        a.queued = true;
        dirty.push_back(&a);
    }

    void ComputeFilter(Actor& a);
    void AddToWorld(Actor& a);
    void RemoveFromWorld(Actor& a);
    void Reinsert(Actor& a);

    // ------------------------------------------------------------------ shapes (PhysicsShapes.cpp)

    // (Re)builds the proxy's shape from the collider's current values; false when the
    // collider has nothing to collide with (an empty mesh).
    bool BuildShape(ColliderProxy& p);

    // Gives the proxy's box, sphere or capsule the sizes of its collider's current scale in
    // the memory of the shape it has (the same Bullet shape object, built again in place),
    // when nothing but the scale changed; false otherwise (the caller builds a new shape).
    // Bodies and collision objects keep pointing at the shape, so the object stays in the
    // world with its broadphase entry and contact pairs: a shrinking or growing collider
    // costs no allocation and no re-insertion per step.
    bool ResizeInPlace(ColliderProxy& p);

    // Whether the collider's shape or scale differs from what its Bullet shape was built
    // from. This and the two poses below run for colliders in every sync, so they are
    // defined here, where the sync can inline them; this one always is (with the shape
    // comparison inside it, a call per collider per step otherwise).
    [[gnu::always_inline]] bool ShapeChanged(const ColliderProxy& p) const {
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

    // --------------------------------------------------- attach / detach (PhysicsRegistration.cpp)

    void QueuePending(ColliderProxy& p) {
        if (p.pending) return;
        p.pending = true;
        pending.push_back(&p);
    }

    void FlushPending();
    void Attach(ColliderProxy& p);

    // Takes the proxy out of its actor (its contact pairs stay); it is re-attached at the
    // next sync when it is still registered.
    void Detach(ColliderProxy& p);

    // ------------------------------------------------------------------ bodies (PhysicsBodies.cpp)

    void RebuildBody(Actor& a);
    void ApplyMass(Actor& a);

    // Radius of a ball round the body's origin that lies inside its solid shapes (0 when
    // none does): the largest over the parts of the part's own inner radius less the
    // distance of the part's centre from the origin.
    static float InnerRadius(const Actor& a);

    // Bullet's continuous collision: a step that would move the body farther than its inner
    // radius is first swept with a ball a little smaller than that radius (so that resting
    // contacts, which sink in by a few millimetres, do not stop it), and the body advances
    // only as far as the sweep is free; the contact at that point is solved in the next step.
    void ApplyContinuous(Actor& a);

    // Picks up changed designer-set fields of the body.
    void ApplySettings(Actor& a);

    // ---------------------------------------------------------------------- sync (PhysicsSync.cpp)

    // The helpers marked inline are defined in PhysicsSync.cpp and called only there.

    void SyncBody(Actor& a, bool step, std::vector<ColliderProxy*>& detach);

    // Brings the broadphase bounds of a moved object up to date. Before a step an active
    // object needs none: the step itself refreshes the bounds of every active object before
    // it looks for pairs. Queries between steps, and objects that sleep or never move
    // (static geometry), need it at once.
    inline void RefreshAabb(Actor& a, bool step);
    void SyncSingle(Actor& a, bool step, std::vector<ColliderProxy*>& detach);

    std::vector<ColliderProxy*> detachScratch;
    std::vector<const btCollisionObject*> resizedScratch;  // objects whose shapes were resized in place

    // The contact points kept for resized objects were measured on their old size (Bullet
    // keeps a point while it stays within its breaking distance, so a shrinking body would
    // go on standing on its old corners): they are dropped, and the next step finds the
    // contacts of the new size. The pairs and their algorithms stay.
    inline void ForgetResizedContacts();
    void Sync(bool step);

    // Rebuilds the bodies whose parts changed and refreshes changed layer filters.
    void ProcessDirty();

    // -------------------------------------------------------------- contacts (PhysicsContacts.cpp)

    // The helpers marked inline are defined in PhysicsContacts.cpp and called only there,
    // where they inline into the loop over the contact points and into the dispatch.

    inline void AddPair(ColliderProxy* p0, ColliderProxy* p1, bool trigger, const btManifoldPoint& pt);
    void CollectPairs();
    void DiffPairs();
    inline Pair* FindPair(const Pair& p);
    static inline Rigidbody* BodyOf(const ColliderProxy& p);

    // Sends a contact hook to the components of `self`'s object and of its body's object.
    template <class F> inline void Notify(const ColliderProxy& self, F&& call);
    inline void SendTrigger(bool enter, const ColliderProxy& self, const ColliderProxy& other);
    inline Vector3 PreVelocity(const ColliderProxy& p) const;

    inline void SendCollision(const ColliderProxy& self, const ColliderProxy& other, Vector3 point,
                              Vector3 normalTowardsSelf);

    // Sends the queued events in order. Hooks may queue more (a collider leaving the world
    // while contacts are sent): those follow, so every component hears an enter before the
    // exit of the same contact. An event starts only while both colliders are in the world;
    // once started, each side hears it while its own collider is.
    void Dispatch();

    // Ends every pair of a collider that leaves the world: the other side of each trigger
    // pair whose enter was sent gets OnTriggerExit (after the events already queued).
    void EndPairsOf(ColliderProxy& p);

    // ---------------------------------------------------------------------- step (PhysicsStep.cpp)

    void Step(float dt);
};

}  // namespace pb
