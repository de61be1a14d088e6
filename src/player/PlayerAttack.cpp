#include "player/PlayerAttack.h"

#include "damage/TakeDamage.h"
#include "enemies/EnemyController.h"
#include "platform/animation/Animator.h"
#include "platform/assets/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "player/PillowSwitcher.h"
#include "player/PlayerController.h"
#include "progress/GameMath.h"
#include "progress/SceneController.h"
#include "ui/FightGameLayout.h"


namespace pb {

namespace {

// An enemy's root transform with an enabled controller: a living enemy.
EnemyController* LivingController(const Ref<Transform>& enemy) {
    Transform* t = enemy.Get();
    if (!t) return nullptr;
    EnemyController* c = t->GetComponent<EnemyController>();
    return c && c->enabled() ? c : nullptr;
}

bool TaggedEnemy(const RaycastHit& hit) {
    if (hit.collider->gameObject().CompareTag("Enemy")) return true;
    const Transform* body = hit.transform();
    return body && body->gameObject().CompareTag("Enemy");
}

}  // namespace

PlayerAttack::PlayerAttack() {
    animator.SetFieldName("PlayerAttack.animator");
    pillowSwitcher.SetFieldName("PlayerAttack.pillowSwitcher");
    takeDamage.SetFieldName("PlayerAttack.takeDamage");
    playerController.SetFieldName("PlayerAttack.playerController");
}

EnemyController* PlayerAttack::Target() const { return target.Get(); }
void PlayerAttack::Target(EnemyController* value) { target = value; }

void PlayerAttack::OnCreate() {
    playerController = GetComponentInParent<PlayerController>();
    // The player controller's first frame divides attackDelay by the attack-speed skill
    // later: the first attack of a fight waits the undivided delay.
    nextAttackTime = Time::Now() + attackDelay;
}

void PlayerAttack::Update() {
    if (!MayStartAttack()) return;
    nextAttackTime = Time::Now() + attackDelay;
    StartRoutine(AttackStart());
}

bool PlayerAttack::MayStartAttack() const {
    if (playerController->PlayerUseInput() != attackInMove) return false;
    if (Time::timeScale() <= 0) return false;
    if (!PlayerController::canMove) return false;
    if (ReactingToHit()) return false;
    if (isInAttack) return false;
    if (nextAttackTime > Time::Now()) return false;
    return AnyLivingEnemyInRange();
}

bool PlayerAttack::ReactingToHit() const { return takeDamage->GetDmgStatus(); }

bool PlayerAttack::AnyLivingEnemyInRange() const {
    const Vector3 here = transform().position();
    for (const Ref<Transform>& enemy : enemiesList)
        if (LivingController(enemy) && Vector3::Distance(here, enemy->position()) <= throwAttackDist) return true;
    return false;
}

EnemyController* PlayerAttack::ChooseTarget() const {
    const Vector3 here = transform().position();
    EnemyController* chosen = nullptr;
    float best = 0;
    for (const Ref<Transform>& enemy : enemiesList) {
        EnemyController* c = LivingController(enemy);
        if (!c) continue;
        // Without focusToClosest the first living enemy is the target, so that a throw
        // always has somebody to aim at.
        if (!focusToClosest) return c;
        const float d = Vector3::Distance(here, enemy->position());
        // Strictly closer only: a tie goes to the earlier entry.
        if (!chosen || d < best) {
            chosen = c;
            best = d;
        }
    }
    return chosen;
}

bool PlayerAttack::EnemyAhead() const {
    Vector3 dir = transform().forward();
    dir.y = 0;
    if (dir == Vector3::zero()) return false;  // looking straight up or down: nothing is ahead
    RaycastHit hit;
    if (!Physics::Raycast(transform().position(), dir, hit, PunchAttackDist)) return false;
    return TaggedEnemy(hit);
}

void PlayerAttack::ActivateBlackPillow() {
    if (!canUseSkill) return;
    canUseSkill = false;
    pillowSwitcher->SetBlackPillow();
}

void PlayerAttack::NotifyHudOfThrow() {
    // The HUD hears of every throw while the black pillow is unused. Fights without a
    // controller or without a HUD (tools, tests) throw without telling anybody.
    if (!canUseSkill || !SceneController::Instance) return;
    if (const Ref<FightGameLayout>& hud = SceneController::Instance->gameLayout) hud->OnPlayerThrowPillow();
}

Routine PlayerAttack::AttackStart() {
    co_await NextFrame();
    if (isInAttack || ReactingToHit()) co_return;

    EnemyController* chosen = ChooseTarget();
    if (chosen) target = chosen;

    if (EnemyAhead()) {
        animator->SetTrigger("Attack");
        pillowSwitcher->Punch();
        StartRoutine(DisableAttack());
        isInAttack = true;
        co_return;
    }

    // A throw needs somebody to aim at: when the last living enemy fell during the wait
    // there is no throw at all, no pillow and no animation, and the attack is over.
    if (isInAttack || !chosen) co_return;
    animator->SetTrigger("Throw");
    pillowSwitcher->Throw();
    StartRoutine(DisableThrow(chosen->transform()));
    isInAttack = true;
    NotifyHudOfThrow();
}

Routine PlayerAttack::DisableAttack() {
    float remaining = delSpeed;
    while (remaining > 0) {
        if (ReactingToHit()) {
            nextAttackTime = 0;  // the next attack may start as soon as the hit reaction ends
            break;
        }
        remaining -= Time::deltaTime();
        co_await NextFrame();
    }
    isInAttack = false;
    pillowSwitcher->PunchEnd();
}

Routine PlayerAttack::DisableThrow(Ref<Transform> enemy) {
    const float offset = GameMath::GetPlayerThrowAngle();
    float remaining = delSpeed;
    while (remaining > 0) {
        if (ReactingToHit()) {
            nextAttackTime = 0;
            break;
        }
        // The pillow leaves along the player's facing: keep the player turned to the
        // target, upright, until the attack ends.
        Transform* player = transform().parent();
        if (player && enemy) {
            player->LookAt(enemy->position(), Vector3::up());
            player->SetEulerAngles({0, player->eulerAngles().y + offset, 0});
        }
        remaining -= Time::deltaTime();
        co_await NextFrame();
    }
    isInAttack = false;
    pillowSwitcher->ThrowEnd();
}

REGISTER_COMPONENT(PlayerAttack, FIELD(focusToClosest), FIELD(autoRotateToEnemy), FIELD(attackInMove),
                   FIELD(throwAttackDist), FIELD(PunchAttackDist), FIELD(animator), FIELD(pillowSwitcher),
                   FIELD(takeDamage), FIELD(enemiesList), FIELD(attackDelay), FIELD(delSpeed));

}  // namespace pb
