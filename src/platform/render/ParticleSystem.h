#pragma once
// A particle effect, simulated with or without a window: particles are born at the
// emitter, fly at their start speed (pulled by the project's gravity times
// `main.gravityModifier`) and die at the end of their lifetime. The render system advances
// every enabled system on an active object once per frame by the frame's scaled delta, so
// a time scale of 0 freezes them. Particles live in world space: moving the emitter does
// not move particles already born.
//
// Playback follows the usual rules of particle effects:
//   - Play() starts emission from the start of the cycle; on a system that is already
//     playing it does nothing. On a disabled system or an inactive object it does nothing.
//   - One cycle lasts `main.duration`. Bursts fire once per cycle at their time; the rate
//     emits `emission.rateOverTime` particles per second, spread over the cycle.
//   - A looping system emits until stopped. One that does not loop stops emitting at the
//     end of its cycle and stops playing by itself once its last particle has died.
//   - Stop() ends emission at once (isPlaying() turns false); particles already born live
//     out their lifetime unless the stop clears them. Clear() removes particles only.
//   - Deactivating the object (or disabling the component) stops and clears the system;
//     activating it again plays it when `main.playOnAwake` is set.
//   - Play, Stop and Clear act on the systems below this one too, unless told otherwise.
// Emission directions come from the system's own random sequence (never the game's), so
// effects do not change the game's random draws.
//
//   { "type": "ParticleSystem",
//     "main": { "duration": 1, "loop": false, "startLifetime": 0.5, "startSpeed": 4,
//               "gravityModifier": 1, "maxParticles": 200 },
//     "emission": { "rateOverTime": 0, "bursts": [ { "time": 0, "count": 30 } ] },
//     "shape": { "angle": 180, "radius": 0 } }
#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <cstdint>
#include <span>
#include <vector>

namespace pb {

enum class ParticleSystemStopBehavior { StopEmitting, StopEmittingAndClear };

class ParticleSystem final : public Behaviour {
public:
    struct MainModule {
        float duration = 5.0f;        // seconds of one cycle (> 0)
        bool loop = true;
        bool playOnAwake = true;
        float startLifetime = 5.0f;   // seconds (> 0)
        float startSpeed = 5.0f;      // units per second along the emission direction
        float startSize = 1.0f;
        Color startColor = Color::white();
        float gravityModifier = 0.0f; // times the project's gravity
        int maxParticles = 1000;      // emission pauses while this many are alive
        void Validate() const;
    };
    struct Burst {
        float time = 0.0f;  // seconds into the cycle, in [0, duration)
        int count = 30;
        void Validate() const;
    };
    struct EmissionModule {
        bool enabled = true;
        float rateOverTime = 10.0f;  // particles per second
        std::vector<Burst> bursts;
        void Validate() const;
    };
    // A cone along the object's forward axis: particles start on a disc of `radius` around
    // the emitter and fly off within `angle` degrees of forward (180: every direction).
    struct ShapeModule {
        float angle = 25.0f;
        float radius = 1.0f;
        void Validate() const;
    };
    struct Particle {
        Vector3 position;  // world space
        Vector3 velocity;
        float age = 0;
        float lifetime = 0;
        float size = 1;
        Color color;
    };

    // Designer-set.
    MainModule main;
    EmissionModule emission;
    ShapeModule shape;
    uint32_t randomSeed = 0;  // 0: a sequence of its own that goes on from play to play

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true,
              ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Clear(bool withChildren = true);
    // Emits `count` particles now, playing or not (on an active, enabled system).
    void Emit(int count);
    // Advances the simulation by `deltaTime` seconds (the render system calls it each frame).
    void Simulate(float deltaTime);

    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    bool isStopped() const { return !playing_ && particles_.empty(); }
    bool IsAlive() const { return emitting_ || !particles_.empty(); }
    // Seconds into the current cycle.
    float time() const { return time_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    std::span<const Particle> particles() const { return particles_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderSystem;
    void PlayOne();
    void StopOne(ParticleSystemStopBehavior behavior);
    void EmitNow(int count);
    void AdvanceEmission(float deltaTime);
    float NextRandom();  // uniform in [0, 1)

    std::vector<Particle> particles_;
    float time_ = 0;
    float rateCarry_ = 0;  // fraction of a particle owed by the rate
    uint32_t rng_ = 0;
    bool playing_ = false;
    bool emitting_ = false;
    int systemIndex_ = -1;  // slot in the render system's list while enabled
};

}  // namespace pb
