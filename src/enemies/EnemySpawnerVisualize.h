#pragma once
// enemies/EnemySpawnerVisualize.h — places a non-fighting figure of the next fight's enemy
// ("EnemiesVisual/<enemy name>") at its own position and rotation.
#include "platform/core/Component.h"

namespace pb {

class EnemySpawnerVisualize : public Behaviour {
protected:
    void OnCreate() override;
};

}  // namespace pb
