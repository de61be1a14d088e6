#include "progress/SceneController.h"

#include "platform/assets/Registry.h"

#include <algorithm>

namespace pb {

REGISTER_COMPONENT(SceneController);

void SceneController::SetWin() {
    isWin = true;
    ++winReports;
}

int SceneController::TakeWinReports() {
    const int deaths = isWin ? std::max(winReports, 1) : 0;
    isWin = false;
    winReports = 0;
    return deaths;
}

void SceneController::OnCreate() { Instance = this; }

void SceneController::OnStart() {
    // Statics outlive a scene: a new fight starts with no death reported.
    isLose = false;
    isWin = false;
    winReports = 0;
}

void SceneController::OnDestroy() {
    if (Instance.Get() == this) Instance = nullptr;
}

}  // namespace pb
