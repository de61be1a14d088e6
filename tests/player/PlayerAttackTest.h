#pragma once
// Scenes for the attack tests: the player arena of PlayerTest (progress store, level
// catalogue, floor, fight camera rig, touch joystick) with a player that attacks: its
// damage intake and hit points, the pillow switcher with the idle, melee and throw pillows
// in its hand, and a PlayerAttack on the child "Player/Attack" one unit above the feet. The
// player stands at the origin facing +z. Its animator's "Attack" and "Throw" triggers lead
// nowhere, so they stay set until a test takes them.
//
// Enemies are real bots ("Enemy0", "Enemy1", ...) whose controllers wait for the move
// tutorial, so they stand still and never attack: each has a trigger box tagged "Enemy"
// (1.2 x 2 x 1.2 above its feet), an agent on the floor's navigation mesh and its win
// camera. A bot lives while its controller is enabled. The attack's enemiesList names them
// all, in order.
#include "PlayerTest.h"

#include "damage/TakeDamage.h"
#include "enemies/EnemyController.h"
#include "player/PillowFly.h"
#include "player/PillowSwitcher.h"
#include "player/PlayerAttack.h"

#include <functional>
#include <string>
#include <vector>

namespace pb::test {

class PlayerAttackTest : public PlayerTest {
protected:
    struct Arena {
        std::vector<Vector3> enemies{};  // feet of each bot
        bool attackInMove = false;
        bool focusToClosest = true;
        float throwAttackDist = 8;
        float punchAttackDist = 2;
        std::vector<Vector3> walls{};    // untagged 1 x 2 x 1 boxes (feet positions)
        bool withHud = false;           // a fight controller with its HUD
    };

    PlayerAttackTest();
    ~PlayerAttackTest() override;

    // Builds the arena and runs the first frame; the attack's creation hook ran at
    // `createdAt`.
    void Load(const Arena& arena, int atkSpeedLvl = 0);

    PlayerAttack& Attack() { return ComponentAt<PlayerAttack>("Player/Attack"); }
    PillowSwitcher& Switcher() { return ComponentAt<PillowSwitcher>("Player"); }
    TakeDamage& Intake() { return ComponentAt<TakeDamage>("Player"); }
    GameObject& Enemy(int i) { return ObjectAt("Enemy" + std::to_string(i)); }
    EnemyController& Bot(int i) { return *Enemy(i).GetComponent<EnemyController>(); }
    bool IdleShown() { return ObjectAt("Player/Hand/IdlePillow").activeSelf(); }
    bool MeleeShown() { return ObjectAt("Player/Hand/BitPillow").activeSelf(); }

    // Reads an animator trigger and clears it, so that the next setting shows.
    bool TakeTrigger(const char* name) {
        const bool set = PlayerAnimator().GetTrigger(name);
        PlayerAnimator().ResetTrigger(name);
        return set;
    }
    enum class Started { None, Punch, Throw };
    // Runs frames until a punch or a throw starts (its trigger set), at most `maxFrames`.
    Started StepUntilAttack(int maxFrames);
    // Frames until `done` holds, at most `maxFrames`; -1 when it never did.
    int StepUntil(const std::function<bool()>& done, int maxFrames);

    float createdAt = 0;
};

}  // namespace pb::test
