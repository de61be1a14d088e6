#include "damage/HPController.h"

#include "camera/CameraController.h"
#include "camera/CameraShake.h"
#include "damage/HitFlash.h"
#include "damage/KnockoutLook.h"
#include "enemies/EmojeSwitcher.h"
#include "enemies/EnemyController.h"
#include "platform/assets/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/ui/Image.h"
#include "player/PlayerController.h"
#include "progress/SceneController.h"
#include "sound/Rumble.h"

#include "enemies/EnemiesSpawner.h"

#include <string>

namespace pb {

pb::EmojeSwitcher& HPController::EmojeSwitcher() const { return *enemyController->emojeSwitcher; }

void HPController::OnStart() {
    // hpCount must be positive here (the set-up guarantees it); a zero start would make the
    // bar step infinite, so it leaves the bar where it is instead.
    const float fill = bar->GetFillAmount();
    delta = hpCount > 0 ? fill / hpCount : 0;
    target = fill;
}

void HPController::TakeDamage(int damage) {
    if (hpCount <= 0) return;  // dead: no more damage and no second death
    // From its first landed hit on, a bot shows no emojis.
    if (enemyController) EmojeSwitcher().Disable();
    hpCount = Mathf::Clamp(hpCount - static_cast<float>(damage), 0.0f, 2147483648.0f);
    // What a hit looks and feels like: the fighter lights up, the player's own hits shake
    // the picture a little, a hit taken pulses the device.
    HitFlash::Flash(gameObject());
    if (enemyController)
        CameraShake::Shake();
    else
        Rumble::HitTaken();
    StartRoutine(HPresize());
}

Routine HPController::HPresize() {
    // The killing hit's death sequence runs inside its TakeDamage call.
    if (hpCount == 0) OnDie();
    target = delta * hpCount;
    // Every running drain lowers the fill by one step per frame; all aim at the latest target.
    while (true) {
        Image& image = *bar;
        if (image.GetFillAmount() > target) {
            image.SetFillAmount(image.GetFillAmount() - drainStep);
            co_await NextFrame();
        } else {
            image.SetFillAmount(target);
            co_return;
        }
    }
}

bool HPController::AllEnemiesIsDie() const {
    if (allEnemiesIsDieSource) return allEnemiesIsDieSource();
    return EnemiesSpawner::Instance->AllEnemiesIsDie();
}

void HPController::OnDie() {
    const std::string& name = gameObject().name;
    // Two separate tests: a name holding both words runs both branches.
    if (name.find("Player") != std::string::npos) {
        SceneController::SetLose();
        PlayerController::Die();
        EnemyController::Dance();
        pb::EmojeSwitcher::SetEmojeAll(6);
    }
    if (name.find("Enemy") != std::string::npos) {
        SceneController::SetWin();
        PlayerController::Dance();
        enemyController->Die();
        // The knockout shows from this frame on, whatever the bot itself does next.
        if (!GetComponent<KnockoutLook>()) gameObject().AddComponent<KnockoutLook>();
        EmojeSwitcher().SetEmoje(5);
        if (onDieAction) onDieAction(transform());
        if (AllEnemiesIsDie()) {
            CameraController& camera = *CameraController::Instance;
            camera.ZoomIn(killZoomTime);
            Transform& body = *enemyController->transform().GetChild(0)->GetChild(0);
            camera.SetTarget(body, true);
            StartRoutine(SlowmoDie());
        }
    }
}

Routine HPController::SlowmoDie() {
    Time::SetTimeScale(slowmoScale);
    co_await WaitSeconds(slowmoTime);
    Time::SetTimeScale(afterSlowmoScale);
}

REGISTER_COMPONENT(HPController, FIELD(bar), FIELD(hpCount), FIELD(enemyController));

}  // namespace pb
