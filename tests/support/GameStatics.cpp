/*
 * Assigns null, empty or false to static members of the game's progress, scene, player, enemy and
 * menu classes, and sets the time scale to 1.
 */
#include "support/GameStatics.h"

#include "enemies/EnemyController.h"
#include "platform/core/Time.h"
#include "player/PlayerController.h"
#include "progress/LevelsController.h"
#include "progress/SceneController.h"
#include "progress/SystemData.h"
#include "ui/CityScreen.h"
#include "ui/MenuController.h"
#include "ui/UpgradePanel.h"
#include "world/Teleport.h"

namespace pb::test {

void ResetGameStatics() {
    SystemData::Instance = nullptr;
    SystemData::path.clear();
    // Assigning a whole fresh record puts each field back to its default, so a field added later
    // is covered without a change here.
    SystemData::saveDataToFile = {};
    SystemData::EnemyForTranslate.clear();
    SystemData::killObj = false;
    SystemData::canAnimate = false;
    LevelsController::Instance = nullptr;
    MenuController::Instance = nullptr;
    SceneController::Instance = nullptr;
    SceneController::isWin = false;
    SceneController::isLose = false;
    SceneController::TakeWinReports();  // also drops the count of deaths not yet consumed
    PlayerController::Instance = nullptr;
    PlayerController::winStatus = false;
    PlayerController::loseStatus = false;
    PlayerController::canMove = false;
    EnemyController::winStatusE = false;
    UpgradePanel::upgradePanels.clear();
    CityScreen::Instance = nullptr;
    Teleport::isAcivate = false;
    // A scale left at 0 by one test, say for a pause, would otherwise carry over into the next.
    Time::SetTimeScale(1);
}

}  // namespace pb::test
