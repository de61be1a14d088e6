#include "player/PlayerController.h"

#include "camera/CameraController.h"
#include "platform/animation/Animator.h"
#include "platform/assets/Registry.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/CharacterController.h"
#include "platform/render/Camera.h"
#include "platform/ui/Joystick.h"
#include "progress/GameMath.h"
#include "progress/LevelsController.h"
#include "progress/SystemData.h"

#include <algorithm>
#include <cmath>

#include "player/PlayerAttack.h"

#include "damage/HPController.h"
#include "damage/TakeDamage.h"
#include "platform/ui/Image.h"
#include "enemies/EnemiesSpawner.h"

namespace pb {

namespace {
// A small constant downward push while grounded keeps the mover on the ground.
constexpr float kGroundedPush = -1.0f;
// Gravity of the player's own fall, units per second squared.
constexpr float kGravity = -20.0f;
// The end view waits this long (scaled seconds) after the deciding death.
constexpr float kDanceDelay = 3.0f;
// After its death the body is lifted this much, so the fall animation does not sink it.
constexpr float kDeathLift = 0.15f;
}  // namespace

REGISTER_COMPONENT(PlayerController, FIELD(joystick), FIELD(playerAttack), FIELD(takeDamage), FIELD(winCam),
                   FIELD(firework), METHOD(UseSkill));

void PlayerController::Dance() {
    winStatus = true;
    ++winReports;
}

bool PlayerController::PlayerUseInput() const { return joystick->Horizontal() != 0 || joystick->Vertical() != 0; }

void PlayerController::OnCreate() { Instance = this; }

void PlayerController::OnStart() {
    // Statics outlive a scene: a new fight starts clean.
    winStatus = false;
    loseStatus = false;
    winReports = 0;
    canMove = true;

    characterController = GetComponent<CharacterController>();
    animator = GetComponent<Animator>();
    winCam->gameObject().SetActive(false);

    const LevelsController& levels = *LevelsController::Instance;
    speedMove = levels.LevelsSettings().playerSpeed.at(static_cast<size_t>(levels.CurrLevelNum())) *
                GameMath::CalcSkillMod(SkillType::MoveSpd);
    ApplyAttackSkills();
}

void PlayerController::Update() {
    if (characterController->enabled() && canMove) {
        CharacterMove();
        GameGravity();
    }

    // Every Dance() since the last update is one enemy death (a directly raised flag is one).
    const int deaths = winStatus ? std::max(winReports, 1) : 0;
    winStatus = false;
    winReports = 0;
    for (int i = 0; i < deaths && !endStarted; ++i) {
        isWin = true;
        ++winEnCount;
        if (winEnCount == EnemiesCount()) {
            HideHpBar();
            StopFight();
        }
    }

    if (loseStatus) {
        HideHpBar();
        loseStatus = false;
        animator->SetTrigger("Die");
        transform().SetPosition(transform().position() + Vector3{0, kDeathLift, 0});
        // When the last enemy fell in the same update the end view is already counting;
        // the death still shows, and the view follows once.
        StopFight();
    }
}

void PlayerController::StopFight() {
    SetEnabled(false);
    canMove = false;
    if (endStarted) return;
    endStarted = true;
    StartRoutine(CamAndDanceDelay());
}

void PlayerController::CharacterMove() {
    if (AttackStopsWalking()) return;

    CharacterController& mover = *characterController;
    if (mover.isGrounded()) {
        const float v = joystick->Vertical();
        const float h = joystick->Horizontal();
        moveVector = CameraController::Instance->TranslateMoveVector({h, 0, v}) / 2.0f * speedMove;
        if (!AttackTurnsPlayer() && moveVector != Vector3::zero())
            transform().LookAt(transform().position() + moveVector, Vector3::up());
        int walk = 0;
        if (v != 0 || h != 0) walk = std::abs(v) + std::abs(h) < 1 ? 1 : 2;
        animator->SetInteger("Walk", walk);
    } else {
        moveVector = Vector3::zero();  // no steering in the air
    }
    moveVector.y = gravityForce;
    mover.Move(moveVector * Time::deltaTime());
}

void PlayerController::GameGravity() {
    if (characterController->isGrounded())
        gravityForce = kGroundedPush;
    else
        gravityForce += kGravity * Time::deltaTime();
}

Routine PlayerController::CamAndDanceDelay() {
    animator->SetInteger("Walk", 0);
    float remaining = kDanceDelay;
    while (remaining > 0) {
        remaining -= Time::deltaTime();
        co_await NextFrame();
    }
    Time::SetTimeScale(1);

    if (Camera* fightCamera = Camera::main())
        fightCamera->gameObject().SetActive(false);
    else
        Log::Warning("PlayerController on '{}': no main camera to hide at the end of the fight", gameObject().Path());

    Camera& cam = *winCam;
    cam.gameObject().SetActive(true);
    cam.gameObject().AddComponent<AudioListener>();
    SystemData::Instance->SetWinVisible(cam);

    animator->SetTrigger("Dance");
    firework->SetActive(true);
}

int PlayerController::EnemiesCount() const {
    if (enemiesCountSource) return enemiesCountSource();
    return EnemiesSpawner::Instance->EnemiesCount();
}

void PlayerController::HideHpBar() {
    if (HPController* hp = GetComponentInChildren<HPController>())
        if (Transform* holder = hp->bar->transform().parent()) holder->gameObject().SetActive(false);
}

void PlayerController::UseSkill() { playerAttack->ActivateBlackPillow(); }

void PlayerController::IncreaseAtkSpeed(float mult) { playerAttack->attackDelay /= mult; }

void PlayerController::IncreaseAtkRange(float mult) { playerAttack->throwAttackDist *= mult; }

// A player whose data gives it no attack component walks as one that never attacks.
bool PlayerController::AttackStopsWalking() const {
    return playerAttack && !playerAttack->AttackInMove() && playerAttack->GetAttackStatus();
}

bool PlayerController::AttackTurnsPlayer() const {
    return playerAttack && playerAttack->AttackInMove() && playerAttack->GetAttackStatus();
}

void PlayerController::ApplyAttackSkills() {
    if (!playerAttack) return;
    playerAttack->throwAttackDist *= GameMath::CalcSkillMod(SkillType::AtkRange);
    playerAttack->attackDelay /= GameMath::CalcSkillMod(SkillType::AtkSpeed);
}

}  // namespace pb
