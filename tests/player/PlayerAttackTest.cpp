/*
 * Builds the attack tests' arena as scene text and runs frames until something of interest
 * happens. A test calls Load, which writes the progress levels, assembles the JSON, loads it,
 * makes the bots wait and runs one frame. It then steps with StepUntil or StepUntilAttack, the
 * second of which tells a punch from a throw by the animator trigger it takes. The constructor and
 * destructor handle the static state that outlives a scene, so one test does not leak into the
 * next.
 */
#include "PlayerAttackTest.h"

#include "platform/core/Random.h"
#include "progress/SystemData.h"

#include <sstream>

namespace pb::test {

// These statics belong to no scene, so loading a new one does not reset them. The fixed seed makes
// the random draws repeat from run to run.
PlayerAttackTest::PlayerAttackTest() {
    PillowSwitcher::throwSP = nullptr;
    EnemyController::winStatusE = false;
    Random::InitState(11);
    // The special pillow visits the living bots in list order.
    PillowFly::livingEnemiesSource = [this] {
        // Attack() is looked up by path on every call, so after a second Load in the same test the
        // list comes from the new scene.
        std::vector<Ref<Transform>> living;
        for (const Ref<Transform>& e : Attack().enemiesList)
            if (e && e->GetComponent<EnemyController>()->enabled()) living.push_back(e);
        return living;
    };
}

// The hook captures this fixture and must not outlive it.
PlayerAttackTest::~PlayerAttackTest() { PillowFly::livingEnemiesSource = nullptr; }

// The levels are written on every call, so a high attack speed from one Load does not carry over
// to the next. They come before the scene is loaded because the frame at the end already applies
// them: level 15 halves the 1.66 s delay to 0.83 s.
void PlayerAttackTest::Load(const Arena& a, int atkSpeedLvl) {
    SystemData::saveDataToFile.lvls = 1;
    SystemData::saveDataToFile.moveSpeedLvl = 0;
    SystemData::saveDataToFile.atkSpeedLvl = atkSpeedLvl;
    SystemData::saveDataToFile.atkRangeLvl = 0;

    std::ostringstream j;
    auto vec = [](Vector3 v) { return "[" + Vec(v) + "]"; };
    j << R"({"objects": [
        {"name": "Store", "components": [{"type": "SystemData", "winVisiblePrefab": "View/WinVisible"}]},
        {"name": "Levels", "components": [{"type": "LevelsController", "levelsSettings": "catalogues/Speeds"}]},
        {"name": "Ground", "position": [0, -0.5, 0],
         "components": [{"type": "BoxCollider", "size": [40, 1, 40], "navigationStatic": true}]},
        {"name": "FightCamera", "tag": "MainCamera", "components": [
            {"type": "Camera"},
            {"type": "CameraController", "target": "Player", "rotateType": "ToPlusZ",
             "startOffset": [0, 10, -8.5], "startRotate": [50, 0, 0]}]},
        {"name": "WinCam", "position": [0, 2, 5], "components": [{"type": "Camera"}]},
        {"name": "Firework", "active": false},
        {"name": "Player", "tag": "Player", "position": [0, 0.05, 0], "components": [
            {"type": "CharacterController", "radius": 0.3, "height": 1.8, "center": [0, 0.9, 0],
             "skinWidth": 0.05, "stepOffset": 0.3},
            {"type": "Animator", "controller": "Fighter"},
            {"type": "HPController", "hpCount": 3, "bar": "Canvas/HpHolder/HpBar"},
            {"type": "TakeDamage", "animator": "Player", "isPlayer": true},
            {"type": "PillowSwitcher", "idleP": "Player/Hand/IdlePillow", "bitP": "Player/Hand/BitPillow",
             "throwP": "Player/Hand/ThrowPillow"},
            {"type": "PlayerController", "joystick": "Canvas/Stick", "playerAttack": "Player/Attack",
             "takeDamage": "Player", "winCam": "WinCam", "firework": "Firework"}],
         "children": [
            {"name": "Attack", "position": [0, 1, 0], "components": [
                {"type": "PlayerAttack", "animator": "Player", "pillowSwitcher": "Player", "takeDamage": "Player",
                 "attackInMove": )" << (a.attackInMove ? "true" : "false") << R"(,
                 "focusToClosest": )" << (a.focusToClosest ? "true" : "false") << R"(,
                 "throwAttackDist": )" << a.throwAttackDist << R"(, "PunchAttackDist": )" << a.punchAttackDist << R"(,
                 "enemiesList": [)";
    // The index order here is the order in which ties between targets are settled. Without enemies
    // the list stays empty.
    for (size_t i = 0; i < a.enemies.size(); ++i) j << (i ? ", " : "") << "\"Enemy" << i << '"';
    j << R"(]}]},
            {"name": "Hand", "position": [0.4, 1.2, 0.3], "children": [
                {"name": "IdlePillow", "components": [{"type": "MeshRenderer", "mesh": "cube"}]},
                {"name": "BitPillow", "active": false, "children": [
                    {"name": "Volume", "tag": "PillowPl", "position": [0, 0, 0.5], "components": [
                        {"type": "BoxCollider", "isTrigger": true, "size": [0.6, 0.6, 0.6]},
                        {"type": "PillowBit"},
                        {"type": "MeshRenderer", "mesh": "cube"}]}]},
                {"name": "ThrowPillow", "active": false, "tag": "PillowPl", "components": [
                    {"type": "PillowFly", "player": "Player"},
                    {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
                    {"type": "BoxCollider", "size": [0.5, 0.3, 0.5]}],
                 "children": [{"name": "Visual", "components": [{"type": "MeshRenderer", "mesh": "cube"}]}]}]}]})";
    // Each object starts with its own comma, so any number can follow the player. The box reaches
    // 0.6 around the bot: one at z = 1.5 has its front at 0.9, inside the punch ray of 2, while
    // one at 3.2 starts at 2.6, beyond it.
    for (size_t i = 0; i < a.enemies.size(); ++i) {
        const std::string n = "Enemy" + std::to_string(i);
        j << R"(,
        {"name": ")" << n << R"(", "tag": "Enemy", "position": )" << vec(a.enemies[i]) << R"(, "components": [
            {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
            {"type": "BoxCollider", "isTrigger": true, "center": [0, 1, 0], "size": [1.2, 2, 1.2]},
            {"type": "NavMeshAgent"},
            {"type": "EnemyController", "winCam": ")" << n << R"(/WinCam", "throwAttackDist": 5}],
         "children": [{"name": "WinCam", "components": [{"type": "Camera"}]}]})";
    }
    // A wall stands 2 high from its feet, so it crosses the punch ray at height 1.05. It has no
    // tag, which is what sets it apart from an enemy.
    for (size_t i = 0; i < a.walls.size(); ++i)
        j << R"(,
        {"name": "Wall)" << i << R"(", "position": )" << vec(a.walls[i]) << R"(,
         "components": [{"type": "BoxCollider", "center": [0, 1, 0], "size": [1, 2, 1]}]})";
    if (a.withHud)
        j << R"(,
        {"name": "Fight", "components": [{"type": "SceneController", "gameLayout": "Hud"}]},
        {"name": "Hud", "components": [{"type": "FightGameLayout", "levelNumText": "Hud/Level", "coinsText": "Hud/Coins"}],
         "children": [{"name": "Level", "components": [{"type": "Text"}]},
                      {"name": "Coins", "components": [{"type": "Text"}]}]})";
    // The joystick canvas, with the player's HP bar.
    std::string canvas = CanvasJson();
    // The canvas text must end with exactly these two characters, closing its child list and the
    // object. Inserting before them makes HpHolder the last child, at the path the player's
    // HPController names as its bar.
    const std::string close = "]}";
    canvas.insert(canvas.size() - close.size(),
                  R"(, {"name": "HpHolder", "children": [{"name": "HpBar", "components": [{"type": "Image"}]}]})");
    j << ",\n" << canvas << "\n]}";

    // Read before loading, as the creation hook sets the first attack time from this moment; after
    // the Step below the clock would be a frame ahead.
    createdAt = Time::Now();
    LoadSceneText(j.str(), "Parking");
    // This happens before the first frame, so no bot runs a frame without its player or outside
    // the waiting state.
    for (size_t i = 0; i < a.enemies.size(); ++i) {
        Bot(static_cast<int>(i)).player = ObjectAt("Player");
        Bot(static_cast<int>(i)).StartTutor();  // stands still, never attacks
    }
    Step();
}

// The condition is tested only after a frame, so the smallest result is 1 even if it held from the
// start.
int PlayerAttackTest::StepUntil(const std::function<bool()>& done, int maxFrames) {
    for (int f = 1; f <= maxFrames; ++f) {
        Step();
        if (done()) return f;
    }
    return -1;
}

// A trigger left set by earlier frames is reported after the first step here, since triggers stay
// set until taken. Returning on a punch leaves a "Throw" trigger untouched for the next call.
PlayerAttackTest::Started PlayerAttackTest::StepUntilAttack(int maxFrames) {
    for (int f = 0; f < maxFrames; ++f) {
        Step();
        if (TakeTrigger("Attack")) return Started::Punch;
        if (TakeTrigger("Throw")) return Started::Throw;
    }
    return Started::None;
}

}  // namespace pb::test
