#pragma once
// world/PoolManager.h — the fight scene's pool of coin bursts. It makes 10 bursts when the
// scene is created, so that a hit normally costs no cloning; every hit on a bot takes the
// earliest free burst, and only while all of them run is another one cloned (and kept).
#include "platform/assets/AssetRef.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

#include <vector>

namespace pb {

class EffectActivator;

class PoolManager : public Behaviour {
public:
    // Designer-set: the burst template.
    PrefabOf<EffectActivator> coinsEffectPrefab;

    // The scene's pool, set by its creation hook (written only by the pool).
    static inline Ref<PoolManager> Instance = [] {
        Ref<PoolManager> r;
        r.SetFieldName("PoolManager.Instance");
        return r;
    }();

    // Bursts made at pool creation.
    static constexpr int initialBursts = 10;

    // Starts a burst at this world position and rotation.
    void RunCoinsEffect(Vector3 pos, Quaternion rot);

    // Every burst of the pool, in creation order; the list only grows.
    const std::vector<Ref<EffectActivator>>& CoinsEffects() const { return coinsEffects; }

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    std::vector<Ref<EffectActivator>> coinsEffects;
};

}  // namespace pb
