/*
 * Writes the coin and level captions once when the city map starts, and on the menu button stores
 * the progress before asking for the menu scene.
 */
#include "ui/CityScreen.h"

#include "platform/assets/Registry.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Text.h"
#include "progress/SystemData.h"

#include <string>

namespace pb {

void CityScreen::OnCreate() { Instance = this; }

void CityScreen::OnDestroy() {
    // Another screen may already have registered itself; its reference has to survive this one's
    // end.
    if (Instance.Get() == this) Instance = nullptr;
}

void CityScreen::OnStart() {
    if (Text* coins = coinsText.Get()) coins->text = std::to_string(SystemData::GetScores());
    if (Text* level = levelText.Get()) level->text = "Level " + std::to_string(SystemData::GetTotalLvl());
}

void CityScreen::Menu_Click() {
    SystemData::Save();
    SceneManager::LoadScene(kMenuScene);
}

REGISTER_COMPONENT(CityScreen, FIELD(coinsText), FIELD(levelText), METHOD(Menu_Click));

}  // namespace pb
