#pragma once
// Scenes for the bots' pillow tests: one bot "Enemy" whose rig "Enemy/Rig" carries the
// pillow switcher above its hand "Enemy/Rig/Hand" (idle pillow, punch pillow with its hit
// volume, and the inactive throw pillow with its flight, landing effect, hit sound and two
// particle effects, one of them inactive), optionally a floor on the level-geometry layer,
// and player-side combatants with the fight's real damage intake and hit points.
#include "support/EngineTest.h"
#include "support/ObjectPaths.h"

#include "damage/HPController.h"
#include "damage/TakeDamage.h"
#include "enemies/PillowEffectEn.h"
#include "enemies/PillowEnemyFly.h"
#include "enemies/PillowEnemySwitcher.h"
#include "platform/animation/Animator.h"
#include "platform/audio/SilentAudio.h"
#include "platform/core/Scene.h"
#include "platform/physics/Rigidbody.h"
#include "player/PillowBit.h"
#include "progress/SystemData.h"

#include <cmath>
#include <string>
#include <vector>

namespace pb::test {

class EnemyPillowTest : public EngineTest {
protected:
    EnemyPillowTest() : EngineTest("../enemies/fixtures") {
        SystemData::saveDataToFile.lvls = 1;
        SystemData::saveDataToFile.hpLvl = 0;
        Time::SetTimeScale(1);
    }

    struct Combatant {
        std::string name;
        Vector3 position;
    };
    struct Setup {
        bool floor = true;      // a 60 x 60 floor on layer "City", top at 0
        float botYaw = 0;       // the bot stands at the origin
        std::vector<Combatant> combatants = {};  // tagged "Player", each with 10 hit points
    };

    // Builds the scene and runs one frame, so every first-frame hook ran. A table of cases
    // may load once per case; each load starts a fresh engine.
    void Load(const Setup& setup);

    GameObject& Bot() const { return ObjectAt("Enemy"); }
    Transform& Hand() const { return ObjectAt("Enemy/Rig/Hand").transform(); }
    PillowEnemySwitcher& Switcher() const { return *ObjectAt("Enemy/Rig").GetComponent<PillowEnemySwitcher>(); }
    GameObject& IdlePillow() const { return ObjectAt("Enemy/Rig/Hand/IdlePillow"); }
    GameObject& BitPillow() const { return ObjectAt("Enemy/Rig/Hand/BitPillow"); }
    PillowBit& BitVolume() const { return *ObjectAt("Enemy/Rig/Hand/BitPillow/Volume").GetComponent<PillowBit>(); }
    // The throw pillows still in the hand, in child order.
    std::vector<PillowEnemyFly*> HandPillows() const;

    float Hp(const std::string& combatant) const { return ObjectAt(combatant).GetComponent<HPController>()->hpCount; }
    bool TakeDamageTrigger(const std::string& combatant) const {
        Animator& a = *ObjectAt(combatant).GetComponent<Animator>();
        const bool set = a.GetTrigger("Damage");
        a.ResetTrigger("Damage");
        return set;
    }
    static int HitSounds() { return SilentAudio::PlayCount("PillowHit"); }

    // Steps until `fly` has left the hand (at most `limit` frames); returns the frames run.
    int StepUntilReleased(PillowEnemyFly& fly, int limit = 60);

    static bool Near(Vector3 a, Vector3 b, float tolerance = 1e-3f) { return Vector3::Distance(a, b) <= tolerance; }

    // Frames of the wind-up at the fixed 1/60 s frame (0.5 s), give or take the rounding
    // of the count-down.
    static constexpr int kWindUpFrames = 30;
};

}  // namespace pb::test
