#pragma once
// world/EffectActivator.h — the root of one pooled coin burst. Run() places the burst and
// launches its pieces; 6 s later it parks them again and the burst is free for reuse.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

#include <vector>

namespace pb {

class HeartsCoinsEffect;

class EffectActivator : public Behaviour {
public:
    // The burst's pieces, collected by Init.
    std::vector<Ref<HeartsCoinsEffect>> heartsCoinsEffects;

    // True from Run until the burst's Reset.
    bool IsRun() const { return isRun; }

    // One-time preparation: collects the pieces that are active now and hides them.
    // `disableCoins` is not consulted.
    void Init(bool disableCoins);
    // Starts the burst at this world position and rotation; ignored while it runs.
    void Run(const Vector3& pos, Quaternion rot);
    // Ends the burst; ignored while it is idle.
    void Reset();

    // How long a burst runs (scaled seconds).
    static constexpr float lifetime = 6.0f;

protected:
    void OnStart() override;

private:
    Routine WaitReset();

    bool isRun = false;
    bool isInited = false;
};

}  // namespace pb
