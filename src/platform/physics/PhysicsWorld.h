#pragma once
// The physics world of the running engine (Bullet behind it): rigid bodies, colliders,
// triggers, characters, fixed steps and contact callbacks. One of the engine's modules
// (see EngineServices); components register in OnEnable and leave in OnDisable, so
// nothing of an inactive or destroyed object stays in it.
//
// Fixed steps: FixedUpdate adds the frame's scaled delta to an accumulator and runs one
// step per Time::fixedDeltaTime() in it (the project's fixedTimestep, 0.02 s by default),
// at most maxStepsPerFrame per frame (time beyond that is dropped); a time scale of 0
// runs none. The accumulator starts with the first collider or body that joins the world,
// so the frames before it (a splash, a menu without physics) do not move the steps. Each
// step:
//   1. registrations, designer-set changes (trigger flag, layer, shape, kinematic and
//      gravity flags, mass) and moved transforms go into the world;
//   2. Bullet steps once;
//   3. dynamic bodies write their pose back to their transforms;
//   4. the overlapping collider pairs are diffed with the previous step's:
//      - a new pair with a trigger on either side: OnTriggerEnter(other) on every
//        component of both objects, and of the object of each side's body when that is
//        another object; a pair that ended: OnTriggerExit(other) the same way;
//      - a new pair of two solid colliders: OnCollisionEnter(collision) the same way.
//      Hooks go to every component of an active object (disabled ones included, so that
//      a hook may enable its component).
//
// Which pairs report: two colliders of one body (or of one character, or on one object)
// never pair. A trigger pairs with anything unless both sides are static geometry; two
// solid colliders pair when at least one belongs to a dynamic body. Layers that the
// collision matrix ignores never pair, and never block a character.
//
// When a collider leaves the world (disabled, deactivated, destroyed), each trigger pair it
// was in ends at once: the other side receives OnTriggerExit(the leaving collider) while
// that collider still exists; the leaving side receives nothing (it is going away). When it
// leaves from inside a contact hook, that exit follows the contact being sent, so every
// component hears the enter before the exit. A collider whose trigger flag changes keeps its
// pairs and the next step's diff reports the change (a trigger pair that became solid:
// OnTriggerExit on both sides, then OnCollisionEnter).
#include "platform/core/Engine.h"
#include "platform/core/Math.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace pb {

class Collider;
class Rigidbody;
class CharacterController;
struct RaycastHit;
enum class ForceMode;

// One hit of a capsule sweep (for the character mover).
struct CapsuleSweepHit {
    float distance = 0;   // along the sweep
    Vector3 point{};
    Vector3 normal{};     // of the surface hit, facing the capsule
    Collider* collider = nullptr;
};

class PhysicsWorld final : public EngineModule {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The running engine's world.
    static PhysicsWorld& Get();
    // The running engine's world if it has one.
    static PhysicsWorld* TryGet();

    void FixedUpdate(float scaledDelta) override;
    // Sizes the world's records and lists for every collider and body that exists (see
    // EngineModule::ReserveAhead).
    void ReserveAhead() override;
    // One step of `dt` seconds (see above).
    void Simulate(float dt);
    // Brings registrations and moved transforms into the world (queries call it).
    void SyncTransforms();

    // Steps run so far, and what the world holds now (for tests and benchmarks).
    int stepCount() const;
    int collisionObjectCount() const;
    // Registered: in the world, or joining it at the next step or query.
    bool IsInWorld(const Collider& c) const;
    bool IsInWorld(const Rigidbody& rb) const;

    // Layer collision matrix.
    bool LayersCollide(int a, int b) const;
    void IgnoreLayerCollision(int a, int b, bool ignore);
    Vector3 gravity() const;
    void SetGravity(Vector3 g);

    // Ray query; fills `nearest` (closest hit) or `all` (every hit, nearest first).
    bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, bool queryTriggers,
                 RaycastHit* nearest, std::vector<RaycastHit>* all);

    // ---- used by the components ------------------------------------------------------
    void Register(Collider& c);
    void Unregister(Collider& c);
    void TriggerFlagChanged(Collider& c);
    void Register(Rigidbody& rb);
    void Unregister(Rigidbody& rb);
    Rigidbody* AttachedBody(const Collider& c) const;

    // Applies changed designer-set body fields (kinematic, gravity, mass) at once.
    void ApplyBodySettings(Rigidbody& rb);
    Vector3 BodyVelocity(const Rigidbody& rb, bool angular) const;
    void SetBodyVelocity(Rigidbody& rb, Vector3 v, bool angular);
    void AddBodyForce(Rigidbody& rb, Vector3 f, ForceMode mode, bool torque);
    Vector3 BodyCenter(const Rigidbody& rb) const;
    void MoveBody(Rigidbody& rb, const Vector3* position, const Quaternion* rotation);
    bool BodySleeping(const Rigidbody& rb) const;
    void WakeBody(Rigidbody& rb);

    // Character mover support: sweeps the character's capsule with its centre moving from
    // `from` by `motion`; hits only solid colliders its layer collides with, and ignores
    // surfaces it moves away from.
    bool SweepCharacter(const CharacterController& cc, Vector3 from, Vector3 motion, CapsuleSweepHit& hit);
    // The shortest push that takes the capsule centred at `center` out of solid colliders
    // (zero when it is free).
    Vector3 CharacterPenetration(const CharacterController& cc, Vector3 center);
    // Brings colliders enabled since the last step into the world, and puts the
    // character's collision object where its transform is now (its layer and shape too).
    void PlaceCharacter(const CharacterController& cc);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
    static inline PhysicsWorld* current_ = nullptr;
    static inline uint64_t currentEpoch_ = 0;
};

}  // namespace pb
