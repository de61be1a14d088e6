// The physics world as an engine module: the Bullet world's set-up from the project settings,
// the fixed-step module's life, the layer collision matrix and gravity.
#include "platform/physics/PhysicsWorldImpl.h"

namespace pb {

// ============================================================================ the world's set-up

PhysicsWorld::Impl::Impl() {
    world.getPairCache()->setOverlapFilterCallback(&filter);
    NarrowPhase::Configure(dispatcher);  // pairs that cannot touch skip their routine; sphere-box routine
    // Bullet then refreshes only the bounds of active objects in a step, which is why the sync
    // updates moved sleeping or static ones itself.
    world.setForceUpdateAllAabbs(false);
    world.getSolverInfo().m_numIterations = 6;  // enough for piles of light pillows
    const ProjectSettings& p = Assets::Project();
    // Every pair of layers collides until a bit is cleared.
    for (auto& m : layerMasks) m = ~0u;
    for (const auto& pairNames : p.ignoredLayerPairs) {
        if (pairNames.size() != 2) continue;
        int a = Assets::LayerIndex(pairNames[0]);
        int b = Assets::LayerIndex(pairNames[1]);
        if (a < 0 || b < 0 || a > 31 || b > 31) continue;
        // Both directions are cleared, for layers 3 and 5 bit 5 of row 3 and bit 3 of row 5. The
        // child shape filter reads a single row, so the table must stay symmetric.
        layerMasks[a] &= ~(1u << b);
        layerMasks[b] &= ~(1u << a);
    }
    gravity = p.gravity;
    world.setGravity(ToBt(gravity));
    // With a limit of 0, the loop in FixedUpdate would never run a step.
    maxSteps = std::max(1, p.maxStepsPerFrame);
    if (p.fixedTimestep > 0) Time::SetFixedDeltaTime(p.fixedTimestep);
    // Bullet's child shape callbacks are plain functions without a world argument, so they find
    // the layer table through this global.
    gLayerMasks = layerMasks;
    gCompoundChildShapePairCallback = &ChildShapesMayCollide;
    gCompoundCompoundChildShapePairCallback = &ChildShapesMayCollide;
}

PhysicsWorld::Impl::~Impl() {
    // Objects leave the Bullet world before their records are freed, so it never holds pointers to
    // deleted ones.
    for (auto& a : actors) RemoveFromWorld(*a);
    actors.clear();
    spareBodies.clear();
    spareSingles.clear();
    // Another world may have installed its own table since; the globals are cleared only while
    // they still belong to this one.
    if (gLayerMasks == layerMasks) {
        gLayerMasks = nullptr;
        gCompoundChildShapePairCallback = nullptr;
        gCompoundCompoundChildShapePairCallback = nullptr;
    }
}

// ============================================================================ module

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {
    current_ = this;
    currentEpoch_ = Engine::Epoch();
}

PhysicsWorld::~PhysicsWorld() {
    // Components outliving the world forget it.
    for (auto& p : impl_->proxies) p->collider->proxy_ = nullptr;
    // The components' links into the world must go before impl_ does, as IsInWorld reads through
    // them.
    for (Actor* a : impl_->bodies) a->rigidbody->actor_ = nullptr;
    impl_.reset();
    if (current_ == this) current_ = nullptr;
}

PhysicsWorld* PhysicsWorld::TryGet() {
    // The epoch is compared before the pointer is handed out, so a world cached under an earlier
    // engine is not returned.
    if (!current_ || currentEpoch_ != Engine::Epoch() || !Engine::TryGet()) return nullptr;
    return current_;
}

PhysicsWorld& PhysicsWorld::Get() {
    if (PhysicsWorld* w = TryGet()) return *w;
    Engine& e = Engine::Get();
    // The cache missed or is out of date: the module is looked up in the running engine and cached
    // for the next call.
    if (auto* w = e.GetModule<PhysicsWorld>()) {
        current_ = w;
        currentEpoch_ = Engine::Epoch();
        return *w;
    }
    return Engine::RequireModule<PhysicsWorld>("PhysicsWorld");  // throws: there is none
}

void PhysicsWorld::ReserveAhead() { impl_->ReserveAhead(Collider::Existing(), Rigidbody::Existing()); }
// False means that no step follows: targets set for moving bodies keep waiting, and bounds are
// refreshed at once.
void PhysicsWorld::SyncTransforms() { impl_->Sync(false); }
int PhysicsWorld::stepCount() const { return impl_->steps; }
int PhysicsWorld::collisionObjectCount() const { return impl_->world.getNumCollisionObjects(); }

bool PhysicsWorld::IsInWorld(const Collider& c) const {
    return c.proxy_ && c.proxy_->alive && (c.proxy_->actor || c.proxy_->pending);
}
bool PhysicsWorld::IsInWorld(const Rigidbody& rb) const { return rb.actor_ != nullptr; }

bool PhysicsWorld::LayersCollide(int a, int b) const {
    // A mask has 32 bits, and a shift by a negative count or by 32 or more is undefined, so such
    // layers count as never colliding.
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
    // Objects already in the world carry a group and mask worked out from the old matrix. They are
    // only marked here; the next ProcessDirty puts them in again with new ones.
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
        // Set for each body because Bullet's world setter passes over sleeping bodies and knows
        // nothing of this gravity flag. Bodies without gravity and kinematic ones get zero.
        a->body()->setGravity(a->gravity && !a->kinematic ? ToBt(g) : btVector3(0, 0, 0));
        // A sleeping body would otherwise stay at rest under the new gravity.
        a->body()->activate(true);
    }
}

}  // namespace pb
