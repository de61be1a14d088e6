/*
 * Runs particle effects on the CPU: a clock emits particles at a steady rate and in timed bursts,
 * and each step ages, moves and removes them. Play, Stop and Clear act on the systems of one
 * object, or of its whole subtree, through ForEachSystem. Enabling registers with the render
 * system and seeds the random state before anything can be emitted. Simulate moves the living
 * particles first and then lets AdvanceEmission add new ones through EmitNow, which Emit also
 * uses. The playing flag outlasts the emitting flag until a finished effect's last particle is
 * gone.
 */
#include "platform/render/ParticleSystem.h"

#include "platform/assets/Assets.h"
#include "platform/assets/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/RenderSystem.h"

#include <cmath>

namespace pb {

REGISTER_ENUM(ParticleSystemStopBehavior, StopEmitting, StopEmittingAndClear);
REGISTER_RECORD(ParticleSystem::MainModule, FIELD(duration), FIELD(loop), FIELD(playOnAwake), FIELD(startLifetime),
                FIELD(startSpeed), FIELD(startSize), FIELD(startColor), FIELD(gravityModifier), FIELD(maxParticles));
REGISTER_RECORD(ParticleSystem::Burst, FIELD(time), FIELD(count));
REGISTER_RECORD(ParticleSystem::EmissionModule, FIELD(enabled), FIELD(rateOverTime), FIELD(bursts));
REGISTER_RECORD(ParticleSystem::ShapeModule, FIELD(angle), FIELD(radius));
REGISTER_COMPONENT(ParticleSystem, FIELD(main), FIELD(emission), FIELD(shape), FIELD(randomSeed));

namespace {

// A huge frame delta on a short cycle would otherwise loop for a long time.
constexpr int kMaxCyclesPerStep = 64;

template <class F> void ForEachSystem(Transform& t, bool withChildren, F&& f) {
    for (Component* c : t.gameObject().components())
        if (auto* p = dynamic_cast<ParticleSystem*>(c)) f(*p);
    if (!withChildren) return;
    for (Transform* child : t.children()) ForEachSystem(*child, true, f);
}

uint32_t Mix(uint32_t x) {
    // splitmix32 finaliser: spreads nearby seeds apart; never returns 0 for the xorshift.
    x += 0x9e3779b9u;
    x = (x ^ (x >> 16)) * 0x85ebca6bu;
    x = (x ^ (x >> 13)) * 0xc2b2ae35u;
    x ^= x >> 16;
    return x ? x : 0x6d2b79f5u;
}

}  // namespace

void ParticleSystem::MainModule::Validate() const {
    // The negated comparison also rejects NaN, which would pass a plain `duration <= 0` test.
    if (!(duration > 0)) throw AssetError("main.duration must be above 0");
    if (!(startLifetime > 0)) throw AssetError("main.startLifetime must be above 0");
    if (maxParticles < 0) throw AssetError("main.maxParticles must not be negative");
}

void ParticleSystem::Burst::Validate() const {
    if (time < 0) throw AssetError("a burst's time must not be negative");
    if (count < 0) throw AssetError("a burst's count must not be negative");
}

void ParticleSystem::EmissionModule::Validate() const {
    if (rateOverTime < 0) throw AssetError("emission.rateOverTime must not be negative");
}

void ParticleSystem::ShapeModule::Validate() const {
    if (angle < 0 || angle > 180) throw AssetError("shape.angle must lie in [0, 180]");
    if (radius < 0) throw AssetError("shape.radius must not be negative");
}

void ParticleSystem::OnEnable() {
    RenderSystem::Get().AddParticleSystem(*this);
    particles_.reserve(static_cast<size_t>(Mathf::Max(main.maxParticles, 0)));
    // Zero means not yet seeded, as Mix never returns it; xorshift would stay at 0 forever.
    // Without a fixed seed, enabling again continues the old sequence.
    if (rng_ == 0) rng_ = Mix(randomSeed ? randomSeed : InstanceSlot());
    if (main.playOnAwake) PlayOne();
}

void ParticleSystem::OnDisable() {
    if (RenderSystem* rs = RenderSystem::Find()) rs->RemoveParticleSystem(*this);
    // Resetting the playing flag here matters: PlayOne returns early while it is set, so play on
    // awake would do nothing at the next enable.
    StopOne(ParticleSystemStopBehavior::StopEmittingAndClear);
}

void ParticleSystem::Play(bool withChildren) {
    ForEachSystem(transform(), withChildren, [](ParticleSystem& p) { p.PlayOne(); });
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    ForEachSystem(transform(), withChildren, [behavior](ParticleSystem& p) { p.StopOne(behavior); });
}

void ParticleSystem::Clear(bool withChildren) {
    ForEachSystem(transform(), withChildren, [](ParticleSystem& p) { p.particles_.clear(); });
}

void ParticleSystem::PlayOne() {
    if (!isActiveAndEnabled() || playing_) return;
    if (randomSeed) rng_ = Mix(randomSeed);  // a fixed seed gives the same effect every play
    playing_ = true;
    emitting_ = true;
    time_ = 0;
    rateCarry_ = 0;
}

// With StopEmitting the living particles stay and finish their lives, since Simulate moves them
// whether or not the system is playing.
void ParticleSystem::StopOne(ParticleSystemStopBehavior behavior) {
    playing_ = false;
    emitting_ = false;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) particles_.clear();
}

void ParticleSystem::Emit(int count) {
    if (isActiveAndEnabled()) EmitNow(count);
}

float ParticleSystem::NextRandom() {
    // xorshift32: small, fast and the same everywhere.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits fit a float exactly, so the result stays in [0, 1); converting all 32 could
    // round up to 1.
    return static_cast<float>(rng_ >> 8) * (1.0f / 16777216.0f);
}

void ParticleSystem::EmitNow(int count) {
    // Particles over the limit are dropped, not postponed: with a maximum of 100 and 95 alive, a
    // burst of 10 adds 5.
    const int room = main.maxParticles - static_cast<int>(particles_.size());
    if (count > room) count = room;
    if (count <= 0) return;
    const Transform& t = transform();
    const Vector3 origin = t.position();
    const Quaternion rot = t.rotation();
    // Picking the cosine evenly between this and 1 spreads directions evenly by area. An angle of
    // 0 gives only straight ahead, 90 a half sphere and 180 (cosine -1) the full sphere.
    const float cosMax = std::cos(Mathf::Clamp(shape.angle, 0.0f, 180.0f) * Mathf::Deg2Rad);
    for (int i = 0; i < count; ++i) {
        // A direction uniform over the cone's cap, and a start point uniform on the disc.
        float cosTheta = 1.0f - NextRandom() * (1.0f - cosMax);
        float sinTheta = std::sqrt(Mathf::Max(0.0f, 1.0f - cosTheta * cosTheta));
        float phi = 2.0f * Mathf::PI * NextRandom();
        Vector3 dir{sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta};
        // The root offsets area growing with the radius squared: a draw of 0.25 lands at half the
        // radius, which encloses a quarter of the disc.
        float r = shape.radius * std::sqrt(NextRandom());
        float psi = 2.0f * Mathf::PI * NextRandom();
        Vector3 offset{r * std::cos(psi), r * std::sin(psi), 0};
        Particle p;
        p.position = origin + rot * offset;
        p.velocity = rot * dir * main.startSpeed;
        p.lifetime = main.startLifetime;
        p.size = main.startSize;
        p.color = main.startColor;
        particles_.push_back(p);
    }
}

// Splits dt at cycle ends. With a looping duration of 1, time 0.9 and dt 0.3, it covers [0.9, 1)
// and then [0, 0.2), so a burst at 0 fires in the second part. Time left after the cycle cap is
// discarded.
void ParticleSystem::AdvanceEmission(float dt) {
    const float duration = main.duration > 0 ? main.duration : 1e-3f;
    float remaining = dt;
    for (int cycles = 0; remaining > 0 && emitting_ && cycles < kMaxCyclesPerStep;) {
        const float left = duration - time_;
        const bool cycleEnds = remaining >= left;
        const float step = cycleEnds ? left : remaining;
        const float t0 = time_, t1 = cycleEnds ? duration : time_ + step;
        if (emission.enabled) {
            // Each burst time falls in exactly one [t0, t1) of a cycle.
            for (const Burst& b : emission.bursts)
                if (b.time >= t0 && b.time < t1) EmitNow(b.count);
            // Fractions carry over between steps: at rate 10 and steps of 0.25, the first 2.5
            // emits 2 and keeps 0.5, and the next makes 3.
            rateCarry_ += emission.rateOverTime * step;
            int n = static_cast<int>(rateCarry_);
            rateCarry_ -= static_cast<float>(n);
            EmitNow(n);
        }
        remaining -= step;
        time_ = t1;
        if (cycleEnds) {
            ++cycles;
            if (main.loop)
                time_ = 0;
            else
                emitting_ = false;
        }
    }
}

void ParticleSystem::Simulate(float dt) {
    if (!(dt > 0)) return;
    const Vector3 g = Assets::Project().gravity * main.gravityModifier;
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The index stays put, so the particle moved in from the back is aged in this same
            // pass.
            p = particles_.back();  // order does not matter; keep the list dense
            particles_.pop_back();
            continue;
        }
        // Velocity changes before position, so gravity already shifts a resting particle in its
        // first step.
        p.velocity += g * dt;
        p.position += p.velocity * dt;
        ++i;
    }
    // Emitting after the loop leaves new particles at their start point with their age untouched
    // until the next step.
    if (emitting_) AdvanceEmission(dt);
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

}  // namespace pb
