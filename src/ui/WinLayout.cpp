#include "ui/WinLayout.h"

#include "platform/animation/Animation.h"
#include "platform/assets/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "progress/SceneController.h"

#include <string>

namespace pb {

REGISTER_COMPONENT(WinLayout, FIELD(addCoinsPanel), FIELD(coinsImg), FIELD(coinsFlyAnimator), FIELD(nextBtn),
                   FIELD(LevelScaleAnim), FIELD(nextButtonAnim), FIELD(addCoinsText), FIELD(increaceScoreEvent),
                   METHOD(Collect_Click), METHOD(RunIncreaceScoreAnim));

void WinLayout::OnEnable() {
    coinsFlyAnimator->SetActive(false);
    addCoinsPanel->SetActive(false);
    coinsImg->SetActive(false);
    nextBtn->gameObject().SetActive(false);
    addCoinsText->text = std::to_string(SceneController::Instance->TakedCoins());
    // The kill slow motion may have lowered the time scale (or an intro frozen it); the
    // waits below count scaled time.
    Time::SetTimeScale(1);
    StartRoutine(WinAnim());
}

void WinLayout::OnDisable() { StopAllRoutines(); }

Routine WinLayout::WinAnim() {
    Animation& caption = *LevelScaleAnim;
    // Switching the window on runs this object's enable hook before the engine has
    // activated the children, so a caption below the window cannot play yet: it starts one
    // frame later instead (the rest of the timeline follows it).
    if (!caption.gameObject().activeInHierarchy()) co_await NextFrame();
    caption.Play();
    while (caption.isPlaying()) co_await NextFrame();
    addCoinsPanel->SetActive(true);
    co_await WaitSeconds(panelToCoinsDelay);
    coinsImg->SetActive(true);
    co_await WaitSeconds(coinsToButtonDelay);
    nextBtn->gameObject().SetActive(true);
    nextButtonAnim->Play();
}

void WinLayout::Collect_Click() {
    if (isCollected) return;
    isCollected = true;
    StartRoutine(CollectAndNextLevel());
}

void WinLayout::RunIncreaceScoreAnim() { increaceScoreEvent.Invoke(); }

Routine WinLayout::CollectAndNextLevel() {
    coinsFlyAnimator->SetActive(true);
    co_await WaitSeconds(pressToScoreDelay);
    RunIncreaceScoreAnim();
    co_await WaitSeconds(scoreToLeaveDelay);
    SceneController::Instance->NextClick();
}

}  // namespace pb
