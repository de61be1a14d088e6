#pragma once
// enemies/PillowEnemySwitcher.h — the three pillows in a bot's hand: the idle pillow it
// carries, the punch pillow (a melee hit volume, shown only during a punch) and the throw
// pillow (the next one to fly). The bot's attack calls Punch/PunchEnd and Throw/ThrowEnd;
// the switcher shows and hides the pillows. Every thrown pillow leaves an inert copy of
// itself in the hand and hands it back through SetNewThrowPillow when it is released.
//
// Sits on an object of the bot's rig above the three pillow objects: a thrown pillow finds
// its own bot's switcher among its parents.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace pb {

class GameObject;

class PillowEnemySwitcher : public Behaviour {
public:
    // Designer-set.
    Ref<GameObject> idleP;   // held while the bot is not attacking
    Ref<GameObject> bitP;    // punch pillow; a PillowBit sits on it or among its children
    Ref<GameObject> throwP;  // the next throw pillow, inactive in the hand; carries a PillowEnemyFly

    PillowEnemySwitcher();

    void Punch();
    // Also clears the punch pillow's hit list, so the next punch can hurt the same target.
    void PunchEnd();
    // Arms the waiting throw pillow and activates it, which launches it.
    void Throw();
    void ThrowEnd();
    // The copy a released pillow left in the hand becomes the next throw pillow.
    void SetNewThrowPillow(GameObject& g);
};

}  // namespace pb
