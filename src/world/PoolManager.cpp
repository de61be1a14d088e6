/*
 * Hands out coin bursts from a list filled in OnCreate. RunCoinsEffect reuses the first burst
 * whose IsRun is false and otherwise clones one, which joins the list for later calls.
 */
#include "world/PoolManager.h"

#include "platform/assets/Instantiate.h"
#include "platform/assets/Registry.h"
#include "sound/SoundBoard.h"
#include "world/EffectActivator.h"

namespace pb {

void PoolManager::OnCreate() {
    Instance = this;
    for (int i = 0; i < initialBursts; ++i) coinsEffects.emplace_back(Instantiate(coinsEffectPrefab));
}

void PoolManager::OnDestroy() {
    // Cleared only by the current holder, so a pool destroyed late does not wipe the Instance of a
    // newer one.
    if (Instance == this) Instance = nullptr;
}

void PoolManager::RunCoinsEffect(Vector3 pos, Quaternion rot) {
    SoundBoard::Play(SoundBoard::Sound::CoinBurst, 0.8f);
    for (const Ref<EffectActivator>& ref : coinsEffects) {
        EffectActivator* burst = ref.Get();
        if (burst && !burst->IsRun()) {
            burst->Run(pos, rot);
            return;
        }
    }
    EffectActivator& burst = Instantiate(coinsEffectPrefab);
    burst.Run(pos, rot);
    coinsEffects.emplace_back(burst);
}

REGISTER_COMPONENT(PoolManager, FIELD(coinsEffectPrefab));

}  // namespace pb
