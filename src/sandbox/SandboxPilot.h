#pragma once
// sandbox/SandboxPilot.h — a scripted finger for the fight sandbox. It plays the player's
// side through the real input path (injected touches on the fight joystick): it presses
// and drags towards the nearest living bot until that bot is well inside the player's
// throwing range; there it plays the attack mode of the player's attack: it lets go when
// the automatic attack fires on a released stick, and circles the bot (dragging sideways,
// turning back now and then) when the attack fires while the stick is deflected. When a
// bot close by winds up an attack it drags a short step sideways to dodge. With `stayIdle` it never
// touches the screen, which shows what the bots do to a player who does nothing.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

#include <vector>

namespace pb {

class EnemyController;
class FloatingJoystick;
class GameObject;
class HPController;
class PlayerAttack;
class Transform;

class SandboxPilot : public Behaviour {
public:
    // Designer-set.
    Ref<Transform> player;              // the player character
    Ref<FloatingJoystick> joystick;     // the fight joystick the finger presses on
    Ref<PlayerAttack> attack;           // the player's attack; its mode decides what "in range" does
    bool stayIdle = false;              // true: no touches at all
    float approachDistance = 5.0f;      // walk closer while the nearest bot is farther than this
    float dodgeTime = 0.55f;            // seconds of one sideways dodge
    float dodgeRange = 9.0f;            // only bots this close make the pilot dodge
    float circleTime = 1.6f;            // seconds of circling one way before turning back
    Vector2 pressPoint{540, 480};       // screen point the finger goes down on (pixels, bottom-left origin)
    float dragPixels = 150;             // how far the finger drags from the press point

    // What the finger does now, for the reporter and for tests.
    bool IsPressed() const { return pressed; }
    int Dodges() const { return dodges; }

protected:
    void Update() override;
    void OnDisable() override;

private:
    // The components of one spawned bot, looked up once per bot object.
    struct BotParts {
        Ref<GameObject> object;
        Ref<EnemyController> controller;
        Ref<HPController> hp;
    };
    // Brings `bots` in line with the spawner's list (new entries looked up, others kept).
    void RefreshBots();
    // The living bot nearest to the player, or nullptr.
    EnemyController* NearestLivingBot() const;
    // Joystick input that walks the player along the world direction `dir` (y ignored).
    Vector2 StickFor(Vector3 dir) const;
    void Steer(Vector3 dir);
    void LetGo();
    // Side step away from the bot, towards the arena's middle.
    Vector3 DodgeDirection(const Transform& bot) const;

    bool pressed = false;
    float dodgeUntil = -1;
    Vector3 dodgeDir{};
    float circleSide = 1;               // +1 / -1: which way the pilot circles
    float circleTurnAt = 0;             // time of the next turn back
    int dodges = 0;
    std::vector<Ref<EnemyController>> attacking;  // bots seen in an attack last frame
    std::vector<Ref<EnemyController>> inAttack;   // this frame's list, swapped with `attacking`
    std::vector<BotParts> bots;                   // parallel to the spawner's list of bots
};

}  // namespace pb
