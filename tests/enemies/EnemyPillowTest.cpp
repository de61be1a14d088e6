/*
 * Builds the small fight scene the pillow tests run in and gives them ways to watch a pillow leave
 * the bot's hand. Load writes the scene as JSON text, loads it and runs one frame; the other two
 * methods then read the resulting hierarchy. Both take parentage as the sign of a throw: a pillow
 * under the hand is still held, one without a parent has been released.
 */
#include "EnemyPillowTest.h"

#include <sstream>
#include <stdexcept>

namespace pb::test {

namespace {
// Gives a JSON array, so {0.4, 0, 4} becomes "[0.4, 0, 4]" and can go straight into the scene
// text.
std::string Vec(Vector3 v) {
    std::ostringstream os;
    os << "[" << v.x << ", " << v.y << ", " << v.z << "]";
    return os.str();
}
}  // namespace

void EnemyPillowTest::Load(const Setup& setup) {
    // A test may load once per table row. A second load starts a new engine, so references taken
    // from the earlier scene must not be used after it.
    if (engine->ActiveScene().FindRoot("Enemy")) {
        engine.reset();
        engine = StartEngine();
    }
    std::ostringstream c;
    c << R"({ "objects": [
    { "name": "Enemy", "tag": "Enemy", "rotation": [0, )" << setup.botYaw << R"(, 0], "children": [
      { "name": "Rig",
        "components": [ { "type": "PillowEnemySwitcher", "idleP": "Enemy/Rig/Hand/IdlePillow",
                          "bitP": "Enemy/Rig/Hand/BitPillow", "throwP": "Enemy/Rig/Hand/ThrowPillow" } ],
        "children": [ { "name": "Hand", "position": [0.4, 1.2, 0.3], "children": [
          { "name": "IdlePillow", "components": [ { "type": "MeshRenderer", "mesh": "cube" } ] },
          { "name": "BitPillow", "active": false, "children": [
              { "name": "Volume", "tag": "PillowEn", "position": [0, 0, 0.5],
                "components": [ { "type": "BoxCollider", "isTrigger": true, "size": [0.6, 0.6, 0.6] },
                                { "type": "PillowBit" } ] } ] },
          { "name": "ThrowPillow", "active": false, "tag": "PillowEn", "rotation": [0, 15, 0],
            "components": [ { "type": "PillowEnemyFly", "player": "Enemy" },
                            { "type": "Rigidbody", "isKinematic": true, "useGravity": false },
                            { "type": "BoxCollider", "size": [0.5, 0.3, 0.5] },
                            { "type": "PillowEffectEn" },
                            { "type": "AudioSource", "clip": "PillowHit", "playOnAwake": false } ],
            "children": [ { "name": "Visual", "components": [ { "type": "MeshRenderer", "mesh": "cube" } ],
                            "children": [
                { "name": "Feathers", "components": [ { "type": "ParticleSystem" } ] },
                { "name": "Dust", "active": false, "components": [ { "type": "ParticleSystem" } ] } ] } ] } ] } ] } ] })";
    if (setup.floor)
        c << R"(,
    { "name": "Floor", "layer": "City", "position": [0, -0.5, 0],
      "components": [ { "type": "BoxCollider", "size": [60, 1, 60] } ] })";
    // Each optional object brings its own leading comma; the bot always comes first, so the list
    // stays valid with no floor and no combatants.
    for (const Combatant& m : setup.combatants)
        c << R"(,
    { "name": ")" << m.name << R"(", "tag": "Player", "position": )" << Vec(m.position) << R"(,
      "components": [ { "type": "Animator", "controller": "Target" },
                      { "type": "Rigidbody", "isKinematic": true, "useGravity": false },
                      { "type": "BoxCollider", "isTrigger": true, "center": [0, 1, 0], "size": [1, 2, 1] },
                      { "type": "HPController", "hpCount": 10, "bar": ")" << m.name << R"(/Bar" },
                      { "type": "TakeDamage", "animator": ")" << m.name << R"(", "isPlayer": true } ],
      "children": [ { "name": "Bar", "components": [ { "type": "Image" } ] } ] })";
    c << "\n] }";
    LoadSceneText(c.str(), "Fight");
    Step();
}

// Looks at direct children only, inactive ones included, in child order: between throw and release
// the thrown pillow comes first and its copy second.
std::vector<PillowEnemyFly*> EnemyPillowTest::HandPillows() const {
    std::vector<PillowEnemyFly*> out;
    for (Transform* child : Hand().children())
        if (auto* fly = child->GetComponent<PillowEnemyFly>()) out.push_back(fly);
    return out;
}

// Returns 0 for a pillow already detached. A result equal to the limit may mean it was never
// released, so check the parent as well.
int EnemyPillowTest::StepUntilReleased(PillowEnemyFly& fly, int limit) {
    int frames = 0;
    while (fly.transform().parent() && frames < limit) {
        Step();
        ++frames;
    }
    return frames;
}

}  // namespace pb::test
