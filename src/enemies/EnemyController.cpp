#include "enemies/EnemyController.h"

#include "damage/HPController.h"
#include "damage/TakeDamage.h"
#include "enemies/EmojeSwitcher.h"
#include "platform/animation/Animator.h"
#include "platform/assets/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "progress/SystemData.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <string>

#include "enemies/PillowEnemySwitcher.h"

namespace pb {

namespace {

// Bridge to the pillow switcher; one call once the class exists.
enum class PillowStep { Throw, ThrowEnd, Punch, PunchEnd };

void Pillows([[maybe_unused]] const Ref<PillowEnemySwitcher>& switcher, [[maybe_unused]] PillowStep step) {
    switch (step) {
        case PillowStep::Throw: switcher->Throw(); break;
        case PillowStep::ThrowEnd: switcher->ThrowEnd(); break;
        case PillowStep::Punch: switcher->Punch(); break;
        case PillowStep::PunchEnd: switcher->PunchEnd(); break;
    }
}

}  // namespace

EnemyController::EnemyController() {
    // Names for the "missing reference" messages that the frame update logs.
    player.SetFieldName("EnemyController.player");
    emojeSwitcher.SetFieldName("EnemyController.emojeSwitcher");
    navmesh.SetFieldName("EnemyController.navmesh");
    pillowSwitcher.SetFieldName("EnemyController.pillowSwitcher");
    animator.SetFieldName("EnemyController.animator");
}

float EnemyController::BaseAttackDelay(int totalLvl) {
    const int n = std::clamp(totalLvl, 0, 20);
    return 2.5f + (1.5f - 2.5f) * static_cast<float>(n) / 20.0f;
}

void EnemyController::OnCreate() {
    // Later levels throw more often; the jitter keeps several bots out of step.
    attackDelay = BaseAttackDelay(SystemData::GetTotalLvl()) + Random::Range(-0.1f, 0.1f);
}

void EnemyController::OnStart() {
    winStatusE = false;
    navmesh = GetComponent<NavMeshAgent>();
    animator = GetComponent<Animator>();
    pillowSwitcher = nullptr;
    pillowSwitcher = GetComponentInChildren<PillowEnemySwitcher>();
    StartRoutine(MoveTaimer());
    transform().LookAt(player->transform().position(), Vector3::up());
    winCam->gameObject().SetActive(false);
    navmesh->Warp(transform().position());
}

void EnemyController::Update() {
    if (waitTutor) return;
    try {
        UpdateActive();
    } catch (const std::exception& e) {
        Log::Error("ERROR: {}", e.what());
    }
}

void EnemyController::UpdateActive() {
    // Win reaction: the player has lost; once per bot.
    if (winStatusE && !isWin) {
        HideHpBar();
        isWin = true;
        StopAllRoutines();
        takeDamage->StopTakeDmgAnim(true);
        animator->SetTrigger("Dance");
        canMove = false;
    }

    // Death reaction: this bot's hit points ran out.
    if (loseStatusE) {
        HideHpBar();
        loseStatusE = false;
        StopAllRoutines();
        animator->SetTrigger("Die");
        transform().SetPosition(transform().position() + Vector3(0, deathLift, 0));
        canMove = false;
        navmesh->SetEnabled(false);
        SetEnabled(false);
        emojeSwitcher->Disable();
        // The rest of this update still runs once.
    }

    TryAttack();

    if (!takeDamage->GetDmgStatus() && canMove && canFreeMove) MovementDecision();

    animator->SetInteger("Walk", navmesh->velocity() == Vector3::zero() ? 0 : 1);
}

void EnemyController::MovementDecision() {
    // The one-second hold. While the wander timer is alive (it resumes every frame) the
    // hold is counted down in its steps, exactly as a FreeMove routine started here would
    // be: this first step now, the rest from the next frame's routine phase on. That spares
    // a routine (two heap blocks) per decision and bot. A bot whose timer was stopped gets
    // the routine itself.
    if (moveTaimerFrame >= Time::frameCount() - 1) {
        canFreeMove = false;
        freeMoveLeft = 1.0f - Time::deltaTime();
        freeMoveFrame = Time::frameCount();
    } else {
        StartRoutine(FreeMove());
    }
    const Vector3 target = player->transform().position();
    const float d = Vector3::Distance(transform().position(), target);
    // A small random addend blurs the border, so a bot standing right on it does not
    // switch between chasing and wandering in a fixed rhythm.
    const float r = Random::Range(chaseFuzzMin, chaseFuzzMax);
    if (d + r >= throwAttackDist || !head->isVisible()) {
        navmesh->SetEnabled(true);
        navmesh->SetIsStopped(false);
        emojeSwitcher->SetEmoje(4);
        Move(target);
    } else {
        navmesh->SetEnabled(true);
        navmesh->SetIsStopped(false);
        emojeSwitcher->SetEmoje(1);
        Move(lookObj);
    }
}

void EnemyController::Move(Vector3 pos) {
    if (!stayMode) navmesh->SetDestination(pos);
}

void EnemyController::HideHpBar() {
    HPController* hp = GetComponentInChildren<HPController>();
    if (!hp) throw std::runtime_error("EnemyController on '" + gameObject().Path() + "' has no HPController");
    Transform* barParent = hp->bar->transform().parent();
    if (!barParent)
        throw std::runtime_error("EnemyController on '" + gameObject().Path() + "': the HP bar has no parent");
    barParent->gameObject().SetActive(false);
}

void EnemyController::EndTutor() { StartRoutine(WaitEndTutor()); }

void EnemyController::StepFreeMoveHold() {
    // One resumption of the hold loop of FreeMove (not in the frame it began).
    if (canFreeMove || freeMoveFrame == Time::frameCount()) return;
    if (freeMoveLeft > 0)
        freeMoveLeft -= Time::deltaTime();
    else
        canFreeMove = true;
}

Routine EnemyController::FreeMove() {
    canFreeMove = false;
    float t = 1.0f;
    while (t > 0) {
        t -= Time::deltaTime();
        co_await NextFrame();
    }
    canFreeMove = true;
}

Routine EnemyController::MoveTaimer() {
    // A new wander point every 1.4 to 2 s for the bot's whole active life; each round is
    // what a freshly started timer would do, so one routine loops instead of restarting.
    moveTaimerFrame = Time::frameCount();
    for (;;) {
        const float angle = Random::Range(0.0f, 360.0f) * (Mathf::PI / 180.0f);
        const Vector3 p = transform().position();
        lookObj = Vector3(p.x + wanderRadius * std::cos(angle), 0.0f, p.z + wanderRadius * std::sin(angle));
        float timer = 0;
        // The bound is drawn anew at every test.
        while (timer < Random::Range(1.4f, 2.0f)) {
            timer += Time::deltaTime();
            co_await NextFrame();
            moveTaimerFrame = Time::frameCount();
            StepFreeMoveHold();
        }
    }
}

Routine EnemyController::WaitEndTutor() {
    co_await WaitSeconds(2.0f);
    waitTutor = false;
}

// ---- attack -------------------------------------------------------------------------

void EnemyController::UpdateNextAtkTime() {
    nextAttackTime = Time::Now() + attackDelay + Random::Range(0.0f, 0.5f);
}

void EnemyController::TryAttack() {
    if (nextAttackTime > Time::Now() || isInAttack || takeDamage->GetDmgStatus()) return;
    const Vector3 target = player->transform().position();
    const float d = Vector3::Distance(transform().position(), target);
    if (d <= throwAttackDist) {
        UpdateNextAtkTime();
        if (Random::Range(0, 101) <= autoRotateChance) {
            // Aimed throw: stand still, face the player, and turn aside on a miss. The
            // pillow leaves along the body's facing.
            canMove = false;
            if (navmesh->enabled()) navmesh->SetIsStopped(true);
            navmesh->SetEnabled(false);
            transform().LookAt(target, Vector3::up());
            if (Random::Range(0.0f, 100.0f) > throwAcc) {
                const float side = Random::Range(0, 2) == 0 ? throwSpread : -throwSpread;
                transform().Rotate(Vector3(0, side, 0), Space::Self);
            }
        }
        animator->SetTrigger("Throw");
        Pillows(pillowSwitcher, PillowStep::Throw);
        StartRoutine(DisableThrow());
        isInAttack = true;
    } else if (d <= handAttackDist) {
        navmesh->SetEnabled(false);
        StartRoutine(Attack());
        isInAttack = true;
    }
}

Routine EnemyController::DisableThrow() {
    float timeL = throwHold;
    while (timeL > 0) {
        timeL -= Time::deltaTime();
        co_await NextFrame();
    }
    canMove = true;
    navmesh->SetEnabled(true);
    if (navmesh->enabled() && !takeDamage->GetDmgStatus()) navmesh->SetIsStopped(false);
    isInAttack = false;
    Pillows(pillowSwitcher, PillowStep::ThrowEnd);
}

Routine EnemyController::Attack() {
    float r = Random::Range(punchWindUpMin, punchWindUpMax);
    while (r > 0) {
        r -= Time::deltaTime();
        co_await NextFrame();
    }
    // A hit during the wind-up cancels the punch.
    if (takeDamage->GetDmgStatus()) {
        isInAttack = false;
        co_return;
    }
    transform().LookAt(player->transform().position(), Vector3::up());
    emojeSwitcher->SetEmoje(0);
    animator->SetTrigger("Attack");
    Pillows(pillowSwitcher, PillowStep::Punch);
    float timeL = punchHold;
    while (timeL > 0) {
        timeL -= Time::deltaTime();
        co_await NextFrame();
    }
    Pillows(pillowSwitcher, PillowStep::PunchEnd);
    emojeSwitcher->SetEmoje(4);
    isInAttack = false;
}

REGISTER_COMPONENT(EnemyController, FIELD(head), FIELD(handAttackDist), FIELD(throwAttackDist),
                   FIELD(takeDamage), FIELD(winCam), FIELD(stayMode));

}  // namespace pb
