#include "ui/CompanyLogo.h"

#include "platform/assets/Registry.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "progress/LevelsController.h"
#include "progress/SystemData.h"

namespace pb {

void CompanyLogo::OnStart() { StartRoutine(Delay()); }

Routine CompanyLogo::Delay() {
    // Also names the enemy of the coming fight.
    if (SystemData::GetFirstLaunch()) sceneName = LevelsController::Instance->StartLevel(false);

    // Loading runs while the splash is shown; the scene replaces it only when released.
    std::shared_ptr<AsyncOperation> load = SceneManager::LoadSceneAsync(sceneName);
    load->allowSceneActivation = false;

    float timeL = 2.0f;
    do {
        timeL -= Time::deltaTime();
        co_await NextFrame();
    } while (timeL > 0);

    load->allowSceneActivation = true;
}

REGISTER_COMPONENT(CompanyLogo, FIELD(sceneName));

}  // namespace pb
