#pragma once
// damage/TakeDamage.h — the damage intake of one combatant (the player or a bot). It sits
// on the same object as the combatant's HPController and turns trigger contacts of the
// other side's pillows into damage: 1 per landed hit, 2 for the special (black) pillow,
// each pillow hurting each combatant at most once. A landed hit plays the "Damage"
// reaction, passes the damage to the hit points and runs a timed hit reaction: a short
// knock-back for the player, a stun that shortens with the player's level plus a push away
// from the player for a bot. While the reaction runs GetDmgStatus() is true, which stops
// the combatant's attacks and movement elsewhere.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace pb {

class Animator;
class Collider;
class EffectActivator;
class HPController;
class NavMeshAgent;
class ParticleSystem;
class Rigidbody;
class Transform;

class TakeDamage : public Behaviour {
public:
    // Designer-set.
    Ref<Animator> animator;          // the combatant's animator; its transform keys the hit bookkeeping
    bool isPlayer = false;           // true on the player, false on bots
    Ref<Rigidbody> rigidbody;        // bots: the body; its colliders go to "Effects" on death
    Ref<NavMeshAgent> navMesh;       // bots: stopped during a reaction, moved by the recoil
    Ref<ParticleSystem> hit;         // played on every landed hit
    Ref<EffectActivator> effectActivator;  // optional; its object is destroyed on creation

    // Runtime state (public so the rest of the fight and the tests can read it).
    bool takeDmg = false;            // a hit reaction runs
    Ref<HPController> hPController;  // the hit points on the same object, found on creation

    // True while a hit reaction runs.
    bool GetDmgStatus() const { return takeDmg; }

    // Ends the hit reaction. With `stopRoutines` every routine of this component (a running
    // reaction and recoil) is stopped first. A bot's agent is resumed and its body made
    // kinematic without gravity.
    void StopTakeDmgAnim(bool stopRoutines);

    // The player's knock-back: how long it lasts in reaction time (which runs at twice the
    // scaled time), how long of it moves, the distance of the knock-back point and its
    // fixed height, and the move speed towards it.
    static constexpr float reactionTime = 1.4f;
    static constexpr float knockMoveUntil = 1.2f;
    static constexpr float knockDistance = 5.0f;
    static constexpr float knockHeight = 2.0f;
    static constexpr float knockSpeed = 7.0f;
    // A bot's stun: this long at level 1, falling linearly to 0 at level 1 + stunLevels.
    static constexpr float maxStunTime = 4.0f;
    static constexpr int stunLevels = 24;
    // A bot's push away from the player: speed and duration (scaled seconds).
    static constexpr float recoilSpeed = 2.0f;
    static constexpr float recoilTime = 0.9f;

    // Stun time of a bot hit at the player's total level count `totalLvl`.
    static float StunTime(int totalLvl);

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnTriggerEnter(Collider& other) override;

private:
    Routine TakeDmg(Ref<Transform> t);
    Routine RecoilAfterDamage();
};

}  // namespace pb
