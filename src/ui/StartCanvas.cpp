#include "ui/StartCanvas.h"

#include "platform/animation/Animator.h"
#include "platform/assets/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"
#include "progress/SceneController.h"

namespace pb {

void StartCanvas::OnCreate() {
    animator = GetComponent<Animator>();
    animator.SetFieldName("StartCanvas.animator");
    // Without an animator the intro can never end; say so once instead of every frame.
    if (!animator) Log::Warning("StartCanvas on '{}' has no Animator: the fight stays frozen", gameObject().Path());
    Time::SetTimeScale(0);
    // The pictures stay off: nothing shows them again (the intro animation may).
    playerImg->SetEnabled(false);
    enemyImg->SetEnabled(false);
    canvas->SetActive(false);
}

void StartCanvas::Update() {
    if (!animator || animator->GetCurrentStateName(0) != endStateName) return;

    canvas->SetActive(true);
    if (SceneController* controller = canvas->GetComponent<SceneController>())
        controller->Activate();
    else
        // A set-up fault; time is released below all the same, so the scene is not stuck.
        Log::Error("StartCanvas on '{}': the fight canvas '{}' has no SceneController", gameObject().Path(),
                   canvas->Path());
    Time::SetTimeScale(1);
    gameObject().SetActive(false);
}

REGISTER_COMPONENT(StartCanvas, FIELD(canvas), FIELD(playerImg), FIELD(enemyImg));

}  // namespace pb
