#pragma once
// enemies/EnemyController.h — one enemy bot of a fight, on the root object of every enemy
// template. It walks the bot over the navigation mesh (towards the player when the player
// is out of throw range or the bot's head is off screen, otherwise to a wander point near
// the bot), keeps the animator's "Walk" in step with the agent, plays the win dance once
// when the player has lost and falls down when its own hit points have run out. Bots of
// the very first level stand still until the move tutorial is dismissed.
//
// Every frame it also decides about attacks: a throw when the player is within
// throwAttackDist (turning to the player first, and aside by throwSpread when the
// accuracy draw misses), otherwise a punch with a wind-up when the player is within
// handAttackDist.
//
// The spawner writes player, emojeSwitcher, stayMode, the range factor and the accuracy
// right after cloning, before the bot's first frame. A disabled controller means a dead
// bot: the player's targeting skips it.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace pb {

class Animator;
class Camera;
class EmojeSwitcher;
class GameObject;
class MeshRenderer;
class NavMeshAgent;
class PillowEnemySwitcher;
class TakeDamage;

class EnemyController : public Behaviour {
public:
    EnemyController();

    // Written by the spawner (not offered to designers).
    Ref<GameObject> player;                // target of chasing, looking and attacks

    // Designer-set.
    Ref<MeshRenderer> head;                // the bot counts as on screen while a camera draws it
    float handAttackDist = 0;              // punch range, world units
    float throwAttackDist = 0;             // throw range and the chase/wander border
    Ref<TakeDamage> takeDamage;            // the bot's own damage intake
    Ref<Camera> winCam;                    // carried by the template; hidden at the first frame

    // Written by the spawner (not offered to designers).
    Ref<EmojeSwitcher> emojeSwitcher;      // emoji display and HP bar over this bot

    float nextAttackTime = 0;              // no attack starts before this scaled time
    float attackDelay = 2.5f;              // base pause between throws; set from the level on creation
    int autoRotateChance = 95;             // percent: the bot turns to the player before a throw

    // Found at the first frame.
    Ref<NavMeshAgent> navmesh;             // on the bot's own object
    Ref<PillowEnemySwitcher> pillowSwitcher;  // on the bot's object or its children
    Vector3 lookObj{};                     // current wander destination (y = 0)
    Ref<Animator> animator;                // on the bot's own object

    bool isInAttack = false;               // a punch or throw is under way
    bool canMove = true;                   // free movement allowed
    bool isWin = false;                    // this bot has played its win reaction
    bool loseStatusE = false;              // a death reaction is pending
    bool canFreeMove = true;               // false while the one-second hold of FreeMove runs
    bool waitTutor = false;                // true: the frame update does nothing at all
    bool stayMode = false;                 // true: movement destinations are ignored

    // Shared by all bots: the player has lost. Raised by Dance(), cleared by every bot's
    // first frame.
    static inline bool winStatusE = false;

    float throwAcc = 0;                    // percent 0..100
    float throwSpread = 0;                 // degrees an inaccurate throw goes aside

    // Every bot that still updates plays its win reaction at its next update.
    static void Dance() { winStatusE = true; }
    // The death reaction follows at this bot's next update.
    void Die() { loseStatusE = true; }
    // Bots of the first level wait for the move tutorial.
    void StartTutor() { waitTutor = true; }
    // The move tutorial was dismissed: the bot wakes up 2 s later.
    void EndTutor();
    void IncreaseAtkRange(float mod) { throwAttackDist *= mod; }
    void SetThrowAcc(float _acc, float _spread) {
        throwAcc = _acc;
        throwSpread = _spread;
    }

    // The attack decision, run by every active frame update.
    void TryAttack();
    void UpdateNextAtkTime();

    // Base pause between throws for a total level number (before the random jitter):
    // 2.5 s at level 0 down to 1.5 s at level 20 and above.
    static float BaseAttackDelay(int totalLvl);

    // The bounds of the random draws, for the rest of the game and for tests.
    static constexpr float chaseFuzzMin = 0.01f;
    static constexpr float chaseFuzzMax = 0.03f;
    static constexpr float wanderRadius = 5.0f;
    static constexpr float throwHold = 0.6f;      // DisableThrow
    static constexpr float punchWindUpMin = 1.4f; // Attack
    static constexpr float punchWindUpMax = 2.0f;
    static constexpr float punchHold = 1.5f;
    static constexpr float deathLift = 0.15f;

protected:
    void OnCreate() override;
    void OnStart() override;
    void Update() override;

private:
    void Move(Vector3 pos);
    void HideHpBar();
    void UpdateActive();
    void MovementDecision();

    void StepFreeMoveHold();

    Routine FreeMove();
    Routine MoveTaimer();
    Routine WaitEndTutor();
    Routine DisableThrow();
    Routine Attack();

    float freeMoveLeft = 0;                // seconds of the one-second hold still to count
    int freeMoveFrame = -1;                // frame the hold began in
    int moveTaimerFrame = -2;              // last frame the wander timer stepped
};

}  // namespace pb
