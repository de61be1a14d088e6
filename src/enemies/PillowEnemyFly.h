#pragma once
// enemies/PillowEnemyFly.h — a bot's throw pillow. It waits inactive and inert in the hand
// until the bot's pillow switcher arms and activates it. Activation launches it: it leaves
// an inert copy of itself in the hand, stays in the hand for the 0.5 s wind-up, hands the
// copy to its bot's switcher as the next throw pillow, leaves the hand with an impulse
// along the thrower's facing and removes itself 2.5 s after the release (the landing
// effect may remove it earlier).
//
// It also remembers whom it has hurt: the damage intake asks CanDamage and books the hit
// with AddDamagedTaget, so one pillow hurts each combatant at most once.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

#include <vector>

namespace pb {

class Rigidbody;

class PillowEnemyFly : public Behaviour {
public:
    // Designer-set on the template: the throwing bot's transform; its forward axis is the
    // direction of the throw (read at the release, not at the throw).
    Ref<Transform> player;

    // Root transforms of the combatants this pillow has hurt. A copy starts empty.
    std::vector<Ref<Transform>> targets;

    PillowEnemyFly();

    // True when `rootTransform` has not been hurt by this pillow yet.
    bool CanDamage(const Transform& rootTransform) const;
    void AddDamagedTaget(Transform& rootTransform);
    // Arms the pillow: its next activation launches it. Also open to animation events.
    void SetInst();

    // Launch state, for the rest of the game and for tests.
    bool IsInert() const { return inst; }

    // Seconds the launched pillow stays in the hand before it is released.
    static constexpr float windUpTime = 0.5f;
    // Seconds a released pillow lives when nothing removes it sooner.
    static constexpr float lifeTime = 2.5f;
    // Impulses of the release: along the thrower's facing, straight up, and a spin about
    // the world back axis.
    static constexpr float forwardImpulse = 20.0f;
    static constexpr float upImpulse = 1.5f;
    static constexpr float spinImpulse = 5.0f;

protected:
    void OnEnable() override;

private:
    Routine FlyEn();

    Ref<Rigidbody> rigidbody;
    bool inst = true;
};

}  // namespace pb
