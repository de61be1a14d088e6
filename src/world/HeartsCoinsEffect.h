#pragma once
// world/HeartsCoinsEffect.h — one piece (a coin or a heart) of a coin burst. Launched, it
// leaves its parent, flies under physics and may clink once; parked, it goes back under
// its parent, at the parent's origin, with the orientation it had when it was launched.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace pb {

class AudioSource;
class Rigidbody;

class HeartsCoinsEffect : public Behaviour {
public:
    void SetEn();
    void SetDis();

    // Upward impulse of a launched piece, and the bound of its random horizontal impulse
    // per axis (uniform in [-bound, bound]).
    static constexpr float upImpulse = 3.0f;
    static constexpr float sideImpulse = 7.0f;
    // Longest delay of a clink after the launch (scaled seconds); a piece clinks with a
    // chance of one in two.
    static constexpr float maxClinkDelay = 0.1f;

protected:
    void OnCreate() override;

private:
    Routine SoundDelay();

    Vector3 angle{};
    Ref<Transform> par;
    Ref<Rigidbody> rigidbody;
    Ref<AudioSource> audioSource;
};

}  // namespace pb
