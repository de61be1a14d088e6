/*
 * Turns one Escape press into one step back, chosen by which instance exists: the fight's
 * controller, then the player, the city screen and the menu. The first match returns, so the order
 * decides when several exist at once.
 */
#include "app/EscapeKey.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "player/PlayerController.h"
#include "progress/SceneController.h"
#include "progress/SystemData.h"
#include "ui/CityScreen.h"
#include "ui/MenuController.h"

namespace pb {

namespace {
constexpr const char* kMainMenuScene = "MainMenu";
}  // namespace

EscapeKey::Outcome EscapeKey::Handle() {
    if (!Input::GetKeyDown(KeyCode::Escape)) return Outcome::None;
    if (SceneController* fight = SceneController::Instance.Get()) {
        fight->BackToCity();
        return Outcome::LeftFight;
    }
    // Reached only without a SceneController. A scene that has no SystemData either skips the save
    // and still leaves.
    if (PlayerController::Instance.Get()) {
        if (SystemData::Instance.Get()) SystemData::Save();
        SceneManager::LoadScene(kMainMenuScene);
        return Outcome::LeftFight;
    }
    if (CityScreen* city = CityScreen::Instance.Get()) {
        city->Menu_Click();
        return Outcome::LeftCity;
    }
    if (MenuController::Instance.Get()) {
        Engine::Get().Quit();
        return Outcome::Quit;
    }
    return Outcome::None;
}

}  // namespace pb
