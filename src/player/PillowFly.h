#pragma once
// player/PillowFly.h — a throw pillow of the player. It waits inactive and inert in the
// hand until the pillow switcher arms it (SetInst) and activates it. Activation launches
// it: it leaves an inert copy of itself in the hand as the next throw pillow, stays in the
// hand for 0.35 s while the throw animation swings it, then leaves the hand.
//
// An ordinary pillow flies by physics (impulses along the thrower's facing) and hurts each
// combatant at most once. The special (black) pillow passes through everything and homes
// on each enemy that was alive at the throw, one after another in spawn order, and drops
// like an ordinary pillow once it has hit them all. The landing effect on the pillow
// template removes a pillow after it lands.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "player/PillowBit.h"

#include <functional>
#include <vector>

namespace pb {

class GameObject;
class Rigidbody;

class PillowFly : public Behaviour {
public:
    // Designer-set on the template: the thrower's transform, whose facing aims the throw.
    Ref<Transform> player;

    // This pillow is the special pillow.
    bool IsSpecialAttack = false;

    // Hit bookkeeping. An ordinary pillow lists whom it has hurt; the special pillow lists
    // the enemies it still has to hit (and flies to the first of them).
    std::vector<Ref<Transform>> targets;

    // Room for every combatant there is (see PillowBit::targetRoom), taken when the pillow is
    // made rather than at a hit.
    PillowFly() { targets.reserve(PillowBit::targetRoom); }

    // Where the special pillow takes its targets from when it is launched: the living
    // enemies' root transforms in spawn order. Unset, that is the fight's enemy spawner;
    // fights without one (tools, tests) put their own list here.
    static inline std::function<std::vector<Ref<Transform>>()> livingEnemiesSource;

    // Arms the pillow: the next activation launches it, with this colour and kind.
    void SetInst(Color color, bool isSpecialAttack);

    // The damage-once rule, asked by the damage intake with the hit combatant's root
    // transform: CanDamage first, and AddDamagedTaget before any damage is applied.
    bool CanDamage(const Transform& rootTransform) const;
    void AddDamagedTaget(Transform& rootTransform);

    // Launch state, for the rest of the game and for tests.
    bool IsInert() const { return inst; }
    bool IsHoming() const { return IsSpecialAttack && isRun; }
    bool IsSpinPoseReached() const { return accelerated; }

    // The special pillow's turn into its spin pose takes this long (scaled seconds).
    static constexpr float spinPoseTime = 0.3f;
    // Seconds a launched pillow stays in the hand before it leaves it.
    static constexpr float launchTime = 0.35f;
    // Distance the special pillow covers per frame (a fixed step, not scaled by time).
    static constexpr float homingStep = 0.08f;
    // Degrees per frame of the special pillow's spin about its visual's left axis.
    static constexpr float spinStep = 4.0f;

protected:
    void OnEnable() override;
    void Update() override;

private:
    Routine FlyEn();
    Routine SpecialFlyEn();
    // Leaves an inactive, inert copy of this pillow in the hand.
    GameObject& MakeNextPillow();
    void SetCollidersTrigger(bool trigger);
    std::vector<Ref<Transform>> LivingEnemies() const;

    Ref<Rigidbody> rigidbody;
    bool inst = true;
    float accelerateTime = 0;
    bool accelerated = false;
    bool isRun = true;
};

}  // namespace pb
