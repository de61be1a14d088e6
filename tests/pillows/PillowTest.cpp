/*
 * Builds the fight scene from JSON text and records what the player's pillows do to the enemies in
 * it. LoadFight must come first, because the other helpers look up the hand and the enemies by
 * object path in the loaded scene. From then on physics contacts drive HitProbe, which asks the
 * pillow itself whether a hit may count and keeps the accepted ones for the tests to read.
 */
#include "PillowTest.h"

#include "platform/assets/Registry.h"

#include <stdexcept>

namespace pb::test {

void HitProbe::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("PillowPl")) return;
    // Counted before the pillow can refuse, so a test can tell a repeated touch (contacts 2,
    // damage 1) from a touch that never happened.
    ++contacts;
    Transform& key = transform();
    PillowFly* fly = other.GetComponentInParent<PillowFly>();
    // The melee component is looked up only when no PillowFly is found, so a contact is booked by
    // one pillow kind's rule.
    PillowBit* bit = fly ? nullptr : other.GetComponent<PillowBit>();
    if (fly) {
        if (!fly->CanDamage(key)) return;
        fly->AddDamagedTaget(key);
    } else if (bit) {
        if (!bit->CanDamage(key)) return;
        bit->AddDamagedTaget(key);
    }
    int damage = 1;
    if (fly && fly->IsSpecialAttack) {
        fly->AddDamagedTaget(key);
        damage = 2;
    }
    hits.push_back({fly, damage, Time::frameCount()});
}

REGISTER_COMPONENT(HitProbe);

void PillowTest::LoadFight(const std::vector<Vector3>& enemies) {
    std::string json = R"({ "objects": [
    { "name": "Player", "tag": "Player",
      "components": [ { "type": "PillowSwitcher", "idleP": "Player/Hand/IdlePillow",
                        "bitP": "Player/Hand/BitPillow", "throwP": "Player/Hand/ThrowPillow" } ],
      "children": [ { "name": "Hand", "position": [0.4, 1.2, 0.3], "children": [
          { "name": "IdlePillow",
            "components": [ { "type": "MeshRenderer", "mesh": "cube", "sharedMaterials": ["Pillow"] } ] },
          { "name": "BitPillow", "active": false, "children": [
              { "name": "Volume", "tag": "PillowPl", "position": [0, 0, 0.5],
                "components": [ { "type": "BoxCollider", "isTrigger": true, "size": [0.6, 0.6, 0.6] },
                                { "type": "PillowBit" },
                                { "type": "MeshRenderer", "mesh": "cube", "sharedMaterials": ["Pillow"] } ] } ] },
          { "name": "ThrowPillow", "active": false, "tag": "PillowPl",
            "components": [ { "type": "PillowFly", "player": "Player" },
                            { "type": "Rigidbody", "isKinematic": true, "useGravity": false },
                            { "type": "BoxCollider", "size": [0.5, 0.3, 0.5] } ],
            "children": [ { "name": "Visual",
                            "components": [ { "type": "MeshRenderer", "mesh": "cube",
                                              "sharedMaterials": ["Pillow"] } ] } ] } ] } ] })";
    // The objects array is still open here, so each enemy starts with a comma after the player.
    // The trigger box spans heights 0 to 2 above the enemy's position, which takes in the hand's
    // height of 1.2.
    for (size_t i = 0; i < enemies.size(); ++i) {
        const Vector3 p = enemies[i];
        json += ",\n    { \"name\": \"Enemy" + std::to_string(i) + "\", \"tag\": \"Enemy\", \"position\": [" +
                std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + "]," +
                R"( "components": [ { "type": "Rigidbody", "isKinematic": true, "useGravity": false },
                                    { "type": "BoxCollider", "isTrigger": true, "center": [0, 1, 0], "size": [1.2, 2, 1.2] },
                                    { "type": "HitProbe" } ] })";
    }
    json += "\n] }";
    LoadSceneText(json, "Fight");
    Step();
}

std::vector<PillowFly*> PillowTest::HandPillows() const {
    std::vector<PillowFly*> out;
    // Only direct children count, so a pillow drops out of the result once it is unparented at
    // release.
    for (Transform* child : Hand().children())
        if (auto* fly = child->GetComponent<PillowFly>()) out.push_back(fly);
    return out;
}

void PillowTest::SetLivingEnemies(const std::vector<int>& order) {
    std::vector<Ref<Transform>> list;
    for (int i : order) list.emplace_back(Enemy(i).transform());
    // The lambda owns a copy of the list, so it stays valid after this call returns and keeps the
    // given order and any duplicates.
    PillowFly::livingEnemiesSource = [list] { return list; };
}

}  // namespace pb::test
