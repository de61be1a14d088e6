#pragma once
// enemies/PillowEffectEn.h — the landing effect of a thrown pillow, on the throw pillows of
// both sides (tagged "PillowEn" on the bots' pillows, "PillowPl" on the player's). It plays
// the pillow's hit sound whenever the pillow enters a combatant of the other side, and once
// the pillow lands on level geometry (layer "City") it shrinks the pillow to nothing over
// one second and removes it. A landing within 0.5 s of the pillow's first active frame
// (its wind-up in the hand) is ignored, so a pillow never vanishes before it was thrown.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <vector>

namespace pb {

class AudioSource;
class ParticleSystem;

class PillowEffectEn : public Behaviour {
public:
    // The landing plays no particle effects: the pillow's own effects are switched off at
    // its first frame and stay off.
    static constexpr bool useParcticles = false;
    // Seconds after the pillow's first active frame during which a landing starts nothing.
    static constexpr float protectTime = 0.5f;

    PillowEffectEn();

    // Starts the shrink unless it has begun already.
    void RunScaleDown();

    // State, for the rest of the game and for tests.
    bool StartedScaleDown() const { return startedScaleDown; }
    // Until the first frame the protection's length, from then on the time it ends.
    float DespawnProtectTime() const { return despawnProtectTime; }
    const std::vector<Ref<ParticleSystem>>& Particles() const { return particle; }

protected:
    void OnStart() override;
    void OnCollisionEnter(Collision& collision) override;
    void OnTriggerEnter(Collider& other) override;

private:
    Routine ScaleDown();

    std::vector<Ref<ParticleSystem>> particle;
    Ref<AudioSource> audioSource;
    bool startedScaleDown = false;
    float despawnProtectTime = protectTime;
};

}  // namespace pb
