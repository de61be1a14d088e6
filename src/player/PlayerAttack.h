#pragma once
// player/PlayerAttack.h — the player's automatic attack. The player never presses an attack
// button: every frame this component checks whether an attack may start (the joystick
// state fits the attack mode, the game runs, the player may move, takes no hit, is not
// attacking, the attack delay has passed and a living enemy is within throwing range) and
// then, one frame later, picks a target among the fight's enemies. An enemy straight ahead
// within PunchAttackDist is punched; otherwise the target gets a pillow while the player
// keeps turning to face it. Either keeps the attack busy for delSpeed seconds, cut short by
// a hit. The component also holds the once-per-fight black pillow.
//
// It sits on a child object of the player; the throw turns its parent, the player object.
// Enemies count as living while their EnemyController is enabled.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

#include <vector>

namespace pb {

class Animator;
class EnemyController;
class PillowSwitcher;
class PlayerController;
class TakeDamage;
class Transform;

class PlayerAttack : public Behaviour {
public:
    PlayerAttack();

    // Designer-set.
    bool focusToClosest = true;     // the closest living enemy is the target, else the first living one
    bool autoRotateToEnemy = false; // kept for the scene data; no operation reads it
    bool attackInMove = false;      // true: attack while the joystick is deflected; false: while released
    float throwAttackDist = 0;      // an attack starts only with a living enemy at most this far away
    float PunchAttackDist = 0;      // length of the forward ray that decides between punch and throw
    Ref<Animator> animator;         // the player's animator ("Attack", "Throw")
    Ref<PillowSwitcher> pillowSwitcher;  // the hand pillows
    Ref<TakeDamage> takeDamage;     // the player's damage intake: no attack during a hit reaction

    // Root transforms of the fight's enemies, living or dead; the spawner adds each bot it
    // creates, scenes with bots placed by hand list them in the data.
    std::vector<Ref<Transform>> enemiesList;

    // Minimum time between attack starts; the skill and the HUD boost divide it.
    float attackDelay = 1.66f;
    // How long a punch or a throw keeps the attack busy (scaled seconds).
    float delSpeed = 0.6f;

    bool AttackInMove() const { return attackInMove; }
    bool AutoRotateToEnemy() const { return autoRotateToEnemy; }

    // Arms the black pillow once per fight: the next throw sends it.
    void ActivateBlackPillow();
    // A punch or a throw runs.
    bool GetAttackStatus() const { return isInAttack; }
    // The level's range factor.
    void IncreaAtkRange(float atkRangeMod) { throwAttackDist *= atkRangeMod; }

    // The enemy chosen by the last attack.
    EnemyController* Target() const;
    void Target(EnemyController* value);

    // Runtime state, read-only.
    float NextAttackTime() const { return nextAttackTime; }
    bool CanUseSkill() const { return canUseSkill; }

protected:
    void OnCreate() override;
    void Update() override;

private:
    // All the conditions of an attack start hold this frame.
    bool MayStartAttack() const;
    bool AnyLivingEnemyInRange() const;
    // The target by the targeting rule, or nullptr when no enemy lives.
    EnemyController* ChooseTarget() const;
    // The forward ray meets an enemy within PunchAttackDist.
    bool EnemyAhead() const;
    bool ReactingToHit() const;
    void NotifyHudOfThrow();

    Routine AttackStart();
    Routine DisableAttack();
    Routine DisableThrow(Ref<Transform> enemy);

    float nextAttackTime = 0;
    bool canUseSkill = true;
    bool isInAttack = false;
    Ref<PlayerController> playerController;
    Ref<EnemyController> target;
};

}  // namespace pb
