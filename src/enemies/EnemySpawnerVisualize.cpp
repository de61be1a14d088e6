/*
 * Does its work once, in the creation hook: the stored enemy name becomes a resource path, and the
 * clone found there takes this object's position and rotation.
 */
#include "enemies/EnemySpawnerVisualize.h"

#include "platform/assets/Instantiate.h"
#include "platform/assets/Registry.h"
#include "platform/assets/Resources.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "progress/SystemData.h"

#include <string>

namespace pb {

void EnemySpawnerVisualize::OnCreate() {
    const std::string name = SystemData::GetEnemyName();
    const std::string path = "EnemiesVisual/" + name;
    // Checking first means an unknown name is logged and leaves the place empty, before
    // RequirePrefab is reached.
    if (!Resources::Exists(path)) {
        Log::Error("EnemySpawnerVisualize on '{}': the enemy name \"{}\" names no figure \"{}\"", gameObject().Path(),
                   name, path);
        return;
    }
    GameObject& clone = Instantiate(Resources::RequirePrefab(path));
    clone.transform().SetPosition(transform().position());
    clone.transform().SetEulerAngles(transform().eulerAngles());
}

REGISTER_COMPONENT(EnemySpawnerVisualize);

}  // namespace pb
