#pragma once
// autopilot/FightPilot.h — the scripted player's hands in a fight. One finger works the
// floating joystick: it presses on the joystick's touch area and drags towards the nearest
// living bot until that bot is well inside the throwing range; there it plays the attack
// mode of the player's attack — it lets go when the automatic attack fires on a released
// stick, and circles the bot (dragging sideways, turning back now and then) when the attack
// fires on a deflected stick. A bot close by that winds up an attack makes it drag a short
// step sideways. A second finger sometimes taps the HUD boosts: at the start of a fight it
// draws, for each boost, whether to use it and after how many seconds; it taps the button
// then if the button is shown and the balance covers its price.
//
// Not a component: the autopilot calls Tick() before every frame of the fight.
#include "autopilot/Finger.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

#include <array>
#include <random>
#include <vector>

namespace pb {

class Button;
class EnemyController;
class GameObject;
class HPController;
class PlayerController;
class Transform;

class FightPilot {
public:
    // Tuning (the defaults play the game's fights well).
    float approachDistance = 5.0f;  // walk closer while the nearest bot is farther (capped by the throw range)
    float dodgeTime = 0.55f;        // seconds of one sideways dodge
    float dodgeRange = 9.0f;        // only bots this close make the pilot dodge
    float circleTime = 1.6f;        // seconds of circling one way before turning back
    float dragRadii = 1.5f;         // drag length in joystick base radii
    float boostChance = 0.5f;       // chance to use each boost in a fight
    float boostEarliest = 2.0f;     // boosts are tapped this many fight seconds in at the earliest
    float boostLatest = 15.0f;      // and at the latest

    // `rng` draws the boost plan; it stays owned by the caller.
    FightPilot(std::mt19937& rng, Finger& stick, Finger& tapper);

    // Steers and taps for the coming frame. Lets go while the player may not move.
    void Tick();
    // Lets go of the stick.
    void Stop();

    // What happened so far, for reports and tests.
    int Dodges() const { return dodges; }
    int BoostTaps() const { return boostTaps; }
    bool Steering() const { return stick.IsDown(); }

private:
    enum Boost { kPillow, kMove, kAtkSpeed, kBoostCount };
    struct BoostPlan {
        bool wanted = false;
        float at = 0;      // fight seconds
        bool done = false;
    };

    // The Transforms the fight lists as bots (the attack's list, or the spawner's bots),
    // into `bots` (kept between frames with its capacity, so a tick allocates nothing).
    void CollectBots(const PlayerController& pc);
    // bots[i] is living: active, not going, its controller (if any) on, its hit points (if
    // any) left.
    bool IsLiving(size_t i);
    Transform* NearestLiving(const PlayerController& pc);
    // The first EnemyController on bots[i]'s object, and the HPController that object's
    // GetComponentInChildren finds. Components are only ever appended to an object, so the
    // first one of a type stays first until it is destroyed (its Ref then reads empty and it
    // is looked up again); a lookup that found nothing, or found the hit points on a child
    // (whose activity can change what the search finds), is made again every time.
    EnemyController* ControllerOf(size_t i);
    HPController* HitPointsOf(size_t i);
    Vector2 StickFor(Vector3 dir) const;
    void Steer(const PlayerController& pc, Vector3 dir);
    Vector3 DodgeDirection(const Transform& player, const Transform& bot) const;
    void TapBoosts(float fightSeconds);
    static Button* BoostButton(int which);
    static int BoostPrice(int which);

    std::mt19937& rng;
    Finger& stick;
    Finger& tapper;
    std::array<BoostPlan, kBoostCount> boosts{};
    float startTime = -1;
    Vector2 pressPoint{};
    bool havePressPoint = false;
    float dodgeUntil = -1;
    Vector3 dodgeDir{};
    float circleSide = 1;
    float wobble = 1;    // pixels
    float circleTurnAt = 0;
    int dodges = 0;
    int boostTaps = 0;
    std::vector<Ref<EnemyController>> attacking;  // bots seen in an attack last frame
    std::vector<Ref<EnemyController>> inAttack;   // this frame's list, swapped with `attacking`
    std::vector<Transform*> bots;                 // this tick's bots
    struct BotParts {
        Ref<GameObject> object;
        Ref<EnemyController> controller;
        Ref<HPController> hp;  // only when it sits on the bot's own object
    };
    std::vector<BotParts> parts;                  // what was found on bots[i]'s object
};

}  // namespace pb
