#pragma once
// player/PlayerController.h — the player character in a fight. It walks the character from
// the joystick through its character mover, the fight camera's view direction deciding
// which world direction "up on the stick" means; it applies its own gravity and drives the
// "Walk" animation; it takes its speed from the level catalogue and the move-speed skill
// and scales the attack's range and delay by their skills when the fight starts.
//
// Deaths reach it through static flags: every enemy death calls Dance(), the player's
// death Die(). The next frame update consumes them. After the last enemy or the player
// is down the player stops, and 3 s later the fight camera gives way to the player's win
// camera and the character dances beside a firework (CamAndDanceDelay), after a win and
// after a loss alike.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

#include <functional>

namespace pb {

class Animator;
class Camera;
class CharacterController;
class Joystick;
class PlayerAttack;
class TakeDamage;

class PlayerController : public Behaviour {
public:
    // The scene's player controller, set by its creation hook.
    static inline Ref<PlayerController> Instance = [] {
        Ref<PlayerController> r;
        r.SetFieldName("PlayerController.Instance");
        return r;
    }();

    // Designer-set.
    Ref<Joystick> joystick;          // source of the horizontal and vertical input
    Ref<PlayerAttack> playerAttack;  // the player's attack component
    Ref<TakeDamage> takeDamage;      // the player's damage intake (not read here)
    Ref<Camera> winCam;              // hidden at the start, shown at the end of the fight
    Ref<GameObject> firework;        // shown with the dance

    // Raised by Dance() once per enemy death; consumed by the next frame update.
    static inline bool winStatus = false;
    // Raised by Die() on the player's death (a kill volume writes it directly); consumed
    // by the next frame update.
    static inline bool loseStatus = false;
    // The player may move and attack. Set by the first frame of every fight.
    static inline bool canMove = false;

    // Not scene data: how many enemies the fight has, when it is not the level spawner's
    // EnemiesCount (tests, and scenes that place their bots by hand). Read when an enemy
    // death is counted.
    std::function<int()> enemiesCountSource;

    // An enemy died: raises winStatus and counts the report, so that deaths reported
    // between two frame updates are each counted.
    static void Dance();
    // The player died.
    static void Die() { loseStatus = true; }
    static bool GetCanMove() { return canMove; }

    // The joystick is deflected.
    bool PlayerUseInput() const;
    // Becomes true when the first enemy death is counted.
    bool IsWin() const { return isWin; }
    void IsWin(bool value) { isWin = value; }

    // Arms the black pillow of the attack (the HUD's skill button).
    void UseSkill();
    // HUD boosts during the fight.
    void IncreaseMoveSpeed(float mult) { speedMove *= mult; }
    void IncreaseAtkSpeed(float mult);
    void IncreaseAtkRange(float mult);

    // The end-of-fight view: "Walk" 0, a 3 s count-down of scaled time, time scale 1, the
    // win camera instead of the fight camera, the dance and the firework.
    Routine CamAndDanceDelay();

    // Runtime state, read-only.
    float SpeedMove() const { return speedMove; }
    Vector3 MoveVector() const { return moveVector; }
    float GravityForce() const { return gravityForce; }
    int WinEnCount() const { return winEnCount; }

protected:
    void OnCreate() override;
    void OnStart() override;
    void Update() override;

private:
    void CharacterMove();
    void GameGravity();
    void HideHpBar();
    int EnemiesCount() const;
    // The end of the fight for the player: stop, disable and start the end view once.
    void StopFight();

    // What the attack component says about walking during an attack.
    bool AttackStopsWalking() const;  // standing still while punching or throwing
    bool AttackTurnsPlayer() const;   // the attack owns the facing while it runs
    void ApplyAttackSkills();

    float speedMove = 0;       // at full deflection the player covers half of it per second
    Vector3 moveVector{};      // this frame's velocity
    float gravityForce = 0;    // vertical speed
    int winEnCount = 0;        // enemy deaths counted here
    bool isWin = false;
    bool endStarted = false;   // CamAndDanceDelay runs (a win and a loss in one update start it once)
    Ref<CharacterController> characterController;
    Ref<Animator> animator;

    static inline int winReports = 0;  // Dance() calls not yet consumed
};

}  // namespace pb
