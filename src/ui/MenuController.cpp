#include "ui/MenuController.h"

#include "platform/assets/Registry.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"
#include "progress/AnalyticsManager.h"
#include "progress/LevelsController.h"
#include "progress/SystemData.h"

#include <fmt/format.h>

#include <string>

namespace pb {

void MenuController::OnCreate() {
    Instance = this;
    UpdateCoinsText();
    levelText->text = "Level " + std::to_string(SystemData::GetTotalLvl());
}

void MenuController::OnDestroy() {
    if (Instance.Get() == this) Instance = nullptr;
}

void MenuController::UpdateCoinsText() { coinsText->text = std::to_string(SystemData::GetScores()); }

void MenuController::Play_Click() {
    // The fight replaces the menu at the end of this frame. A second press before that
    // (two bindings, a double click delivered in one frame) would report the same start
    // twice; it is ignored. A press in a later frame, after a load that failed, works.
    if (playFrame == Time::frameCount() && Engine::TryGet() && Engine::Get().InFrame()) return;
    playFrame = Time::frameCount();

    LevelsController::Instance->StartLevel(true);
    CustomAnalytics::AnalyticsManager::OnLevelStarted(fmt::format("Level {0}", SystemData::GetTotalLvl()));
}

void MenuController::City_Click() { SceneManager::LoadScene("City"); }

REGISTER_COMPONENT(MenuController, FIELD(coinsText), FIELD(levelText), METHOD(UpdateCoinsText), METHOD(Play_Click),
                   METHOD(City_Click));

}  // namespace pb
