/*
 * Sorts whatever enters the trigger by the tag of the collider's own object, so a collider on an
 * untagged child counts as neither player nor bot.
 */
#include "world/ObjectDestroyer.h"

#include "enemies/EmojeSwitcher.h"
#include "enemies/EnemyController.h"
#include "platform/assets/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Image.h"  // completes the emoji display's references
#include "player/PlayerController.h"
#include "progress/SceneController.h"

namespace pb {

void ObjectDestroyer::OnTriggerEnter(Collider& other) {
    GameObject& go = other.gameObject();
    if (go.CompareTag("Player")) {
        SceneController::SetLose();
        PlayerController::Die();
        EnemyController::Dance();
        EmojeSwitcher::SetEmojeAll(playerOutEmoje);
        // Returning here keeps the player's object active, as the switch-off below would hide it.
        return;
    }
    if (go.CompareTag("Enemy")) return;
    go.SetActive(false);
}

REGISTER_COMPONENT(ObjectDestroyer);

}  // namespace pb
