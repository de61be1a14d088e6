#pragma once
// Scenes for the coin burst tests: a fight scene's pool of bursts cloned from the template
// Effects/CoinsBurst (tests/world/fixtures). The template has four pieces that take part,
// one of them below a child ("Hearts/Heart2"), and one inactive piece ("Spare") that never
// does; each piece has mass 1 and a clink sound "coin".
#include "support/EngineTest.h"

#include "platform/audio/AudioSource.h"
#include "platform/audio/SilentAudio.h"
#include "platform/core/Random.h"
#include "platform/physics/Rigidbody.h"
#include "world/EffectActivator.h"
#include "world/HeartsCoinsEffect.h"
#include "world/PoolManager.h"

#include <cmath>
#include <string>
#include <vector>

namespace pb::test {

class CoinBurstTest : public EngineTest {
protected:
    CoinBurstTest() : EngineTest("../world/fixtures") {
        PoolManager::Instance = nullptr;
        Random::InitState(7);
    }

    void LoadPool(int pools = 1) {
        std::string json = R"({ "objects": [)";
        for (int i = 0; i < pools; ++i) {
            if (i) json += ",";
            json += R"({ "name": "Pool)" + std::to_string(i) +
                    R"(", "components": [ { "type": "PoolManager", "coinsEffectPrefab": "Effects/CoinsBurst" } ] })";
        }
        json += "] }";
        LoadSceneText(json, "Fight");
    }
    PoolManager& Pool() const { return *PoolManager::Instance; }
    EffectActivator& Burst(size_t i) const { return *Pool().CoinsEffects().at(i); }
    static std::vector<HeartsCoinsEffect*> Pieces(const EffectActivator& burst) {
        std::vector<HeartsCoinsEffect*> out;
        for (const Ref<HeartsCoinsEffect>& p : burst.heartsCoinsEffects) out.push_back(p.Get());
        return out;
    }
    int RunningBursts() const {
        int n = 0;
        for (const Ref<EffectActivator>& b : Pool().CoinsEffects()) n += b->IsRun() ? 1 : 0;
        return n;
    }
    void StepSeconds(float s) { Step(static_cast<int>(std::lround(s * 60.0f))); }
    static bool Near(Vector3 a, Vector3 b, float tolerance = 1e-4f) { return Vector3::Distance(a, b) <= tolerance; }
};

}  // namespace pb::test
