/*
 * Runs a burst as a cycle guarded by isRun: Run launches the pieces and starts the timer, and
 * WaitReset ends the cycle through Reset. The pieces are collected once, while they are still
 * children of this object, and the list then serves every later run, because a launched piece
 * leaves its parent.
 */
#include "world/EffectActivator.h"

#include "platform/assets/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "world/HeartsCoinsEffect.h"

namespace pb {

void EffectActivator::OnStart() { Init(false); }

void EffectActivator::Init(bool /*disableCoins*/) {
    // If Run came before the first frame, OnStart calls this again; collecting anew would lose the
    // launched pieces, which are detached by then, and Reset could not park them.
    if (isInited) return;
    isInited = true;
    // Pieces that are inactive now never take part in the burst.
    heartsCoinsEffects.clear();
    for (HeartsCoinsEffect* piece : gameObject().GetComponentsInChildren<HeartsCoinsEffect>())
        heartsCoinsEffects.emplace_back(piece);
    for (const Ref<HeartsCoinsEffect>& piece : heartsCoinsEffects) piece->gameObject().SetActive(false);
}

void EffectActivator::Run(const Vector3& pos, Quaternion rot) {
    if (isRun) return;
    isRun = true;
    // The root moves before the launch because each piece keeps its world position when it
    // detaches.
    transform().SetPositionAndRotation(pos, rot);
    // A burst run before its first frame still has its pieces.
    Init(false);
    for (const Ref<HeartsCoinsEffect>& ref : heartsCoinsEffects) {
        HeartsCoinsEffect* piece = ref.Get();
        if (!piece) continue;
        piece->gameObject().SetActive(true);
        piece->SetEn();
    }
    StartRoutine(WaitReset());
}

void EffectActivator::Reset() {
    if (!isRun) return;
    isRun = false;
    for (const Ref<HeartsCoinsEffect>& ref : heartsCoinsEffects) {
        HeartsCoinsEffect* piece = ref.Get();
        if (!piece) continue;
        piece->SetDis();
        piece->gameObject().SetActive(false);
    }
}

Routine EffectActivator::WaitReset() {
    co_await WaitSeconds(lifetime);
    Reset();
}

REGISTER_COMPONENT(EffectActivator);

}  // namespace pb
