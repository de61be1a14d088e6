#pragma once
// player/PillowSwitcher.h — the three pillows in the player character's hand: the idle
// pillow shown while nothing happens, the melee pillow shown during a punch and the throw
// pillow that leaves the hand. The player attack calls Punch/PunchEnd and Throw/ThrowEnd;
// the switcher shows and hides the pillows, colours them (black while the special pillow
// is armed) and keeps the next throw pillow ready: every thrown pillow leaves an inert
// copy of itself in the hand and hands it over through SetNewThrowPillow.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace pb {

class GameObject;
class MeshRenderer;

class PillowSwitcher : public Behaviour {
public:
    // Designer-set.
    Ref<GameObject> idleP;   // idle pillow; carries a mesh renderer on itself
    Ref<GameObject> bitP;    // melee pillow; a mesh renderer and a PillowBit on it or below it
    Ref<GameObject> throwP;  // first throw pillow, inactive in the hand; carries a PillowFly

    // The inactive, inert throw pillow that the next Throw() launches.
    static inline Ref<GameObject> throwSP = [] {
        Ref<GameObject> r;
        r.SetFieldName("PillowSwitcher.throwSP");
        return r;
    }();
    // Colour of the special (black) pillow.
    static inline Color specialPillowColor = Color::black();

    // The idle pillow's own colour, read when the switcher is created.
    Color defaultPillowColor = Color::white();
    // The next throw sends the special pillow.
    bool nextPillowIsSpecial = false;

    void Punch();
    void PunchEnd();
    // Arms the waiting throw pillow (colour and kind) and activates it, which launches it.
    // Not to be called again while a launch (0.35 s) runs: the next pillow is handed over
    // only at its end.
    void Throw();
    void ThrowEnd();
    // The next throw is the special pillow; the idle and melee pillows turn black.
    void SetBlackPillow();
    void SetDefaultPillow();
    static void SetNewThrowPillow(GameObject& g);

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    void Recolour(Color c);

    Ref<MeshRenderer> idlePResnderer;
    Ref<MeshRenderer> bitPResnderer;
};

}  // namespace pb
