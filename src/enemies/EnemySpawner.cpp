/*
 * Creates one bot in the creation hook and wires it to objects the scene already holds. The stored
 * enemy name picks the template, and the clone takes this object's pose. Its controller, hit
 * points, light and emoji display are linked first; then it joins the player's target list and, on
 * the earliest levels, is tied to the move tutorial.
 */
#include "enemies/EnemySpawner.h"

#include "camera/LightLookAt.h"
#include "damage/HPController.h"
#include "enemies/EmojeSwitcher.h"
#include "enemies/EnemyController.h"
#include "platform/assets/Instantiate.h"
#include "platform/assets/Registry.h"
#include "platform/assets/Resources.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/ui/Image.h"
#include "player/PlayerAttack.h"
#include "progress/SystemData.h"
#include "ui/MoveTutorial.h"

#include <string>

namespace pb {

void EnemySpawner::OnCreate() {
    const std::string name = SystemData::GetEnemyName();
    const std::string path = "Enemies/" + name;
    // Tested before cloning, so an unknown name adds no bot and no entry to the target list.
    if (!Resources::Exists(path)) {
        Log::Error("EnemySpawner on '{}': the enemy name \"{}\" names no template \"{}\"; no bot", gameObject().Path(),
                   name, path);
        return;
    }
    GameObject& clone = Instantiate(Resources::RequirePrefab(path));
    clone.transform().SetPosition(transform().position());
    clone.transform().SetEulerAngles(transform().eulerAngles());

    EnemyController& controller = *clone.GetComponent<EnemyController>();
    controller.player = player;
    controller.emojeSwitcher = emoje;
    controller.stayMode = stayMode;

    HPController& hp = *clone.GetComponentInChildren<HPController>(true);
    hp.bar = hpbar;
    hp.hpCount = static_cast<float>(hpCount);

    if (LightLookAt* look = clone.GetComponentInChildren<LightLookAt>(true)) look->light = light;

    EmojeSwitcher& display = *emoje;
    display.enemy = clone.transform();
    const Vector3 here = transform().position();
    // Only x and z follow the spawner; the display keeps its own height.
    display.transform().SetPosition(Vector3(here.x, display.transform().position().y, here.z));

    playerAttack->enemiesList.emplace_back(&clone.transform());

    // Total levels 0 and 1 wait. Without a tutorial nothing here would call EndTutor, and
    // waitTutor would hold the bot's update still.
    if (moveTutorial && SystemData::GetTotalLvl() <= 1) {
        controller.StartTutor();
        // Held as a Ref so the callback can test whether the bot still exists.
        Ref<EnemyController> bot(controller);
        moveTutorial->endAction = [bot] {
            if (EnemyController* b = bot.Get()) b->EndTutor();
        };
    }
}

REGISTER_COMPONENT(EnemySpawner, FIELD(player), FIELD(hpbar), FIELD(emoje), FIELD(light), FIELD(playerAttack),
                   FIELD(hpCount), FIELD(stayMode), FIELD(moveTutorial));

}  // namespace pb
