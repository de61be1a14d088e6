#pragma once
// autopilot/FightPilot.h — the scripted player's hands in a fight. One finger works the
// floating joystick: it presses on the joystick's touch area and drags towards the nearest
// living bot until that bot is well inside the throwing range; there it plays the attack
// mode of the player's attack — it lets go when the automatic attack fires on a released
// stick, and circles the bot (dragging sideways, turning back now and then) when the attack
// fires on a deflected stick. A bot close by that winds up an attack makes it drag a short
// step sideways. Whatever it steers for, it keeps the player on the floor: it walks round
// the gaps of the arena's navigation mesh on the mesh's route to the bot, and turns away
// from a step that would drop the player off the floor (into a pool, off a roof). A second finger sometimes taps the HUD boosts: at the start of a fight it
// draws, for each boost, whether to use it and after how many seconds; it taps the button
// then if the button is shown and the balance covers its price.
//
// Not a component: the autopilot calls Tick() before every frame of the fight; a scene's
// own scripted player (sandbox/SandboxPilot) calls Fight() for the stick alone.
#include "autopilot/Finger.h"
#include "autopilot/StickGrip.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/navigation/NavMeshPath.h"

#include <array>
#include <optional>
#include <random>
#include <vector>

namespace pb {

class Button;
class EnemyController;
class GameObject;
class HPController;
class Joystick;
class PlayerAttack;
class Transform;

class FightPilot {
public:
    // Tuning (the defaults play the game's fights well).
    float approachDistance = 5.0f;  // walk closer while the nearest bot is farther (capped by the throw range)
    float dodgeTime = 0.55f;        // seconds of one sideways dodge
    float dodgeRange = 9.0f;        // only bots this close make the pilot dodge
    float circleTime = 1.6f;        // seconds of circling one way before turning back
    float jamTime = 1.5f;           // walking this long towards a bot without getting 0.5 nearer...
    float detourTime = 0.8f;        // ...walks this long at right angles to the way (longer when held up again)
    float dragRadii = 1.5f;         // drag length in joystick base radii
    float boostChance = 0.5f;       // chance to use each boost in a fight
    float boostEarliest = 2.0f;     // boosts are tapped this many fight seconds in at the earliest
    float boostLatest = 15.0f;      // and at the latest
    // Where the stick finger goes down and how far it drags. By default on the joystick's
    // touch area and dragRadii base radii; a fixed screen point (pixels, bottom-left origin)
    // and a drag length in pixels when these are set.
    std::optional<Vector2> pressPoint;
    float dragPixels = 0;           // > 0: the drag length, instead of dragRadii
    // A held finger never keeps perfectly still: it drags this far to one side and the
    // other, frame by frame, in units of the joystick's canvas (2: a pixel on the 540 x 960
    // window; 0: it keeps still).
    float wobbleUnits = 2;

    // The stick and the boosts. `random` draws the boost plan at once (the pilot keeps no
    // hold of it).
    FightPilot(std::mt19937& random, Finger& stickFinger, Finger& tapFinger);
    // The stick alone.
    explicit FightPilot(Finger& stickFinger);

    // Taps boosts and steers for the coming frame, for the fight's player controller. Lets
    // go while the player may not move.
    void Tick();
    // Steers the stick for the coming frame: `player` is the player character, `attack` its
    // attack (range, mode and list of bots), `joystick` the control the finger works.
    // Called while the player may move.
    void Fight(const Transform& player, const PlayerAttack* attack, const Joystick* joystick);
    // Lets go of the stick.
    void Stop();

    // What happened so far, for reports and tests.
    int Dodges() const { return dodges; }
    int BoostTaps() const { return boostTaps; }
    int Detours() const { return detours; }
    bool Steering() const { return stick.IsDown(); }

private:
    enum Boost { kPillow, kMove, kAtkSpeed, kBoostCount };
    struct BoostPlan {
        bool wanted = false;
        float at = 0;      // fight seconds
        bool done = false;
    };
    struct BotParts {
        Ref<GameObject> object;
        Ref<EnemyController> controller;
        Ref<HPController> hp;  // only when it sits on the bot's own object
    };

    // The Transforms the fight lists as bots (the attack's list, or the spawner's bots),
    // into `bots` (kept between frames with its capacity, so a tick allocates nothing).
    void CollectBots(const PlayerAttack* attack);
    // The nearest living bot, or nullptr; fills `controllers` for this tick. Living: active,
    // not going, its controller (if any) on, its hit points (if any) left.
    Transform* NearestLiving(const Transform& player);
    // What was found on bots[i]'s object (started afresh when another object took its place).
    BotParts& PartsOf(size_t i);
    // The first EnemyController on the bot's object `go`, and the HPController that object's
    // GetComponentInChildren finds. Components are only ever appended to an object, so the
    // first one of a type stays first until it is destroyed (its Ref then reads empty and it
    // is looked up again); a lookup that found nothing, or found the hit points on a child
    // (whose activity can change what the search finds), is made again every time.
    static EnemyController* ControllerOf(BotParts& p, GameObject& go);
    static HPController* HitPointsOf(BotParts& p, GameObject& go);
    // Starts a dodge when a bot close by has just begun an attack (after NearestLiving).
    void WatchAttacks(const Transform& player, float now);
    Vector2 StickFor(Vector3 dir) const;
    void Steer(const Joystick* joystick, Vector3 dir);
    Vector3 DodgeDirection(const Transform& player, const Transform& bot) const;
    // The way to walk towards `bot`: straight at it, or, when the navigation mesh has a gap
    // or an obstacle between them, towards the next corner of the mesh's route.
    Vector3 ApproachDirection(const Transform& player, const Transform& bot);
    // The approach's way, or a detour at right angles to it when the player has been held up
    // (pressed against a corner the route does not know of, shut in by props pushed about).
    Vector3 UnjammedDirection(Vector3 way, float distance, float now);
    // `dir`, or the nearest turn of it that keeps the player on the floor (none: zero).
    static Vector3 KeepOnFloor(const Transform& player, Vector3 dir);
    // True when a step along `dir` would leave the player with no floor below.
    static bool DropAhead(const Transform& player, Vector3 dir);
    void TapBoosts(float fightSeconds);
    static Button* BoostButton(int which);
    static int BoostPrice(int which);

    Finger& stick;
    Finger* tapper = nullptr;  // none: no boosts
    std::array<BoostPlan, kBoostCount> boosts{};
    float startTime = -1;
    StickGrip grip;
    float dodgeUntil = -1;
    Vector3 dodgeDir{};
    float circleSide = 1;
    float circleTurnAt = 0;
    int dodges = 0;
    int boostTaps = 0;
    int detours = 0;
    float jamCheckAt = -1;     // when the approach's progress is next measured (-1: not approaching)
    float jamDistance = 0;     // the distance to the bot when it was last measured
    float detourUntil = -1;
    Vector3 detourDir{};
    float detourSide = 1;
    float detourLength = 0;    // seconds of the last detour
    std::vector<Ref<EnemyController>> attacking;  // bots seen in an attack last frame
    std::vector<Ref<EnemyController>> inAttack;   // this frame's list, swapped with `attacking`
    std::vector<Transform*> bots;                 // this tick's bots
    std::vector<EnemyController*> controllers;    // this tick's controller of each of them
    std::vector<BotParts> parts;                  // what was found on bots[i]'s object
    NavMeshPath route;                            // the last route round a gap (kept for its capacity)
};

}  // namespace pb
