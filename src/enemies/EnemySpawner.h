#pragma once
// enemies/EnemySpawner.h — creates one bot at its own place from the enemy of the next
// fight (the progress store's enemy name), with designer-set hit points and stay mode. The
// bot is not counted by the fight's EnemiesSpawner; it gets no range factor and no accuracy.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace pb {

class EmojeSwitcher;
class GameObject;
class Image;
class MoveTutorial;
class PlayerAttack;
class Transform;

class EnemySpawner : public Behaviour {
public:
    // Designer-set.
    Ref<GameObject> player;
    Ref<Image> hpbar;                 // the HP bar of this bot
    Ref<EmojeSwitcher> emoje;         // an emoji display already in the scene
    Ref<Transform> light;
    Ref<PlayerAttack> playerAttack;
    int hpCount = 0;
    bool stayMode = false;
    Ref<MoveTutorial> moveTutorial;   // may be absent

protected:
    void OnCreate() override;
};

}  // namespace pb
