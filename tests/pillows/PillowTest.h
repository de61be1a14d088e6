#pragma once
// Scenes for the pillow tests: a player whose hand holds the idle, melee and throw pillows,
// and enemies that stand for combatants. Each enemy carries a HitProbe in place of the
// fight's damage intake: it books every player-pillow contact by the damage-once rule, as
// the intake does, and counts the damage the intake would deal.
#include "support/EngineTest.h"
#include "support/ObjectPaths.h"

#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "player/PillowBit.h"
#include "player/PillowFly.h"
#include "player/PillowSwitcher.h"

#include <cmath>
#include <string>
#include <vector>

namespace pb::test {

// Books player-pillow contacts on its object (the enemy's root) and counts the damage.
class HitProbe : public Behaviour {
public:
    struct Hit {
        const PillowFly* fly;  // nullptr for a melee hit
        int damage;
        int frame;
    };
    std::vector<Hit> hits;
    int contacts = 0;  // every contact with a player pillow, booked or refused

    int Damage() const {
        int d = 0;
        for (const Hit& h : hits) d += h.damage;
        return d;
    }

protected:
    void OnTriggerEnter(Collider& other) override;
};

class PillowTest : public EngineTest {
protected:
    PillowTest() : EngineTest("../pillows/fixtures") {
        PillowSwitcher::throwSP = nullptr;
        PillowSwitcher::specialPillowColor = Color::black();
        PillowFly::livingEnemiesSource = nullptr;
    }
    ~PillowTest() override { PillowFly::livingEnemiesSource = nullptr; }

    // The player at the origin facing +z, its hand at (0.4, 1.2, 0.3), and one enemy per
    // position (named Enemy0, Enemy1, ...). Runs one frame, so every first-frame hook ran.
    void LoadFight(const std::vector<Vector3>& enemies);

    GameObject& Player() const { return ObjectAt("Player"); }
    Transform& Hand() const { return ObjectAt("Player/Hand").transform(); }
    PillowSwitcher& Switcher() const { return *Player().GetComponent<PillowSwitcher>(); }
    HitProbe& Enemy(int i) const { return *ObjectAt("Enemy" + std::to_string(i)).GetComponent<HitProbe>(); }
    // The throw pillows in the hand, in child order.
    std::vector<PillowFly*> HandPillows() const;
    // The living enemies that the special pillow is given: these enemies, in this order.
    void SetLivingEnemies(const std::vector<int>& order);

    static Color ColourOf(const GameObject& go) {
        return go.GetComponentInChildren<MeshRenderer>(true)->material().color;
    }
    static bool Near(Vector3 a, Vector3 b, float tolerance = 1e-4f) { return Vector3::Distance(a, b) <= tolerance; }
    static bool SameColour(Color a, Color b) {
        return std::fabs(a.r - b.r) < 1e-6f && std::fabs(a.g - b.g) < 1e-6f && std::fabs(a.b - b.b) < 1e-6f &&
               std::fabs(a.a - b.a) < 1e-6f;
    }

    // The colour of the pillow material in the fixture.
    static constexpr Color kPillowColour{0.95f, 0.8f, 0.85f, 1};
    // Frames of the launch wait at the fixed 1/60 s frame: 0.35 s.
    static constexpr int kLaunchFrames = 21;
};

}  // namespace pb::test
