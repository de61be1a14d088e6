/*
 * Clears the bound bot's stayMode on a matching entry and nowhere sets it again, so repeated
 * entries leave a released bot as it is.
 */
#include "enemies/StartMoveTrigger.h"

#include "enemies/EnemyController.h"
#include "platform/assets/Assets.h"
#include "platform/assets/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

namespace pb {

void StartMoveTrigger::OnTriggerEnter(Collider& other) {
    EnemyController* b = bot.Get();
    if (!b) return;
    if (other.gameObject().layer == Assets::LayerIndex("PlayerCollider")) b->stayMode = false;
}

REGISTER_COMPONENT(StartMoveTrigger);

}  // namespace pb
