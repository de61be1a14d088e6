#pragma once
// sandbox/SandboxPilot.h — the scripted player of the fight sandbox. It plays the player's
// side through the real input path, with the autoplay's fight pilot (autopilot/FightPilot)
// on one finger: it presses at a fixed screen point and drags towards the nearest living
// bot until that bot is well inside the player's throwing range; there it plays the attack
// mode of the player's attack: it lets go when the automatic attack fires on a released
// stick, and circles the bot (dragging sideways, turning back now and then) when the attack
// fires while the stick is deflected. When a bot close by winds up an attack it drags a
// short step sideways to dodge. It never taps the boosts, and its finger keeps still
// between frames. With `stayIdle` it never touches the screen, which shows what the bots
// do to a player who does nothing.
#include "autopilot/FightPilot.h"
#include "autopilot/Finger.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace pb {

class FloatingJoystick;
class PlayerAttack;
class Transform;

class SandboxPilot : public Behaviour {
public:
    // Designer-set.
    Ref<Transform> player;              // the player character
    Ref<FloatingJoystick> joystick;     // the fight joystick the finger presses on
    Ref<PlayerAttack> attack;           // the player's attack; its mode decides what "in range" does
    bool stayIdle = false;              // true: no touches at all
    float approachDistance = 5.0f;      // walk closer while the nearest bot is farther (capped by the throw range)
    float dodgeTime = 0.55f;            // seconds of one sideways dodge
    float dodgeRange = 9.0f;            // only bots this close make the pilot dodge
    float circleTime = 1.6f;            // seconds of circling one way before turning back
    Vector2 pressPoint{540, 480};       // screen point the finger goes down on (pixels, bottom-left origin)
    float dragPixels = 150;             // how far the finger drags from the press point

    // What the finger does now, for the reporter and for tests.
    bool IsPressed() const { return pilot.Steering(); }
    int Dodges() const { return pilot.Dodges(); }

protected:
    void Update() override;
    void OnDisable() override;

private:
    // Hands the designer-set tuning to the fight pilot.
    void Tune();

    Finger finger{0};
    FightPilot pilot{finger};
};

}  // namespace pb
