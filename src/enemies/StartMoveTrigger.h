#pragma once
// enemies/StartMoveTrigger.h — a trigger volume that releases a staying bot when the
// player's collider (layer "PlayerCollider") enters it, on every such entry. The spawner
// binds the bot from the level's rows; without a bot the volume does nothing.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace pb {

class Collider;
class EnemyController;

class StartMoveTrigger : public Behaviour {
public:
    // Written by the spawner (not offered to designers); empty when no row binds this volume.
    Ref<EnemyController> bot;

protected:
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace pb
