// Particle playback, emission and motion, simulated headless frame by frame.
#include "RenderTest.h"

#include "platform/assets/AssetError.h"
#include "platform/core/Time.h"
#include "platform/render/ParticleSystem.h"

namespace pb::test {
namespace {

// Drives particle systems through play, stop, clear and emission, and counts or measures the
// particles after a known number of frames. A system starts playing as soon as it is added, before
// a test has changed its settings, so tests that need a fresh cycle stop it with
// StopEmittingAndClear and play it again. Playing, emitting and having live particles are three
// separate states, and many checks look at moments when they differ. Times are chosen to fall
// clearly between events, so a frame more or less does not matter.
class ParticleSystemTest : public RenderTest {
protected:
    // A one-second burst of 10 particles that live half a second, not looping.
    static ParticleSystem& MakeBurst(const std::string& name = "Hit", Transform* parent = nullptr) {
        GameObject& go = GameObject::Create(name, parent);
        auto& ps = go.AddComponent<ParticleSystem>();
        // These values arrive after AddComponent has already started the system, but before the
        // first frame is stepped.
        ps.main.duration = 1.0f;
        ps.main.loop = false;
        ps.main.startLifetime = 0.5f;
        ps.main.startSpeed = 2.0f;
        ps.emission.rateOverTime = 0;
        ps.emission.bursts = {{0.0f, 10}};
        return ps;
    }
    // Frames of 1/60 s for this many seconds (rounded to whole frames).
    void StepSeconds(float s) { Step(static_cast<int>(std::lround(s * 60.0f))); }
};

TEST_F(ParticleSystemTest, PlayEmitsAndANonLoopingSystemStopsByItself) {
    ParticleSystem& ps = MakeBurst();
    EXPECT_TRUE(ps.isPlaying()) << "playOnAwake played it when it was added";
    ps.Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_TRUE(ps.isStopped());

    ps.Play();
    EXPECT_TRUE(ps.isPlaying());
    EXPECT_TRUE(ps.isEmitting());
    Step();
    EXPECT_EQ(ps.particleCount(), 10) << "the burst at time 0";
    // With the frame above this makes 25 frames, about 0.42 s, still inside the lifetime of 0.5 s.
    // The 12 frames after it lead to about 0.62 s.
    StepSeconds(0.4f);
    EXPECT_EQ(ps.particleCount(), 10);
    StepSeconds(0.2f);
    EXPECT_EQ(ps.particleCount(), 0) << "all died at 0.5 s";
    EXPECT_TRUE(ps.isPlaying()) << "the cycle of 1 s is not over";
    // Now 67 frames, about 1.12 s, so the cycle of 1 s is over as well.
    StepSeconds(0.5f);
    EXPECT_FALSE(ps.isEmitting());
    EXPECT_FALSE(ps.isPlaying()) << "stopped by itself after its cycle, with no particle left";
    EXPECT_TRUE(ps.isStopped());
    StepSeconds(1.0f);
    EXPECT_EQ(ps.particleCount(), 0) << "no second cycle";
}

TEST_F(ParticleSystemTest, NonLoopingKeepsPlayingUntilItsLastParticleDies) {
    ParticleSystem& ps = MakeBurst();
    // Outlasts the duration of 1 s, which separates the end of emission from the end of playing.
    ps.main.startLifetime = 3.0f;
    ps.Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    ps.Play();
    StepSeconds(1.5f);
    EXPECT_FALSE(ps.isEmitting());
    EXPECT_TRUE(ps.isPlaying()) << "particles still alive";
    EXPECT_EQ(ps.particleCount(), 10);
    // A restart here would fire the burst again and raise the count to 20.
    ps.Play();
    StepSeconds(0.1f);
    EXPECT_EQ(ps.particleCount(), 10) << "Play on a playing system does nothing";
    // Brings the total to 3.2 s, past the lifetime of 3 s.
    StepSeconds(1.6f);
    EXPECT_FALSE(ps.isPlaying());
    ps.Play();
    Step();
    EXPECT_EQ(ps.particleCount(), 10) << "once stopped, Play starts a new cycle";
}

TEST_F(ParticleSystemTest, LoopingBurstsRepeatEveryCycleUntilStopped) {
    ParticleSystem& ps = MakeBurst();
    ps.Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    ps.main.loop = true;
    // Longer than the whole test, so no particle dies and the count equals everything emitted.
    ps.main.startLifetime = 10.0f;
    ps.emission.bursts = {{0.0f, 10}, {0.5f, 5}};
    ps.Play();
    StepSeconds(2.25f);  // cycles 0..1 done, cycle 2 at 0.25 s
    // The burst of 10 fired at 0, 1 and 2 s and the burst of 5 at 0.5 and 1.5 s: 30 + 10 = 40.
    EXPECT_EQ(ps.particleCount(), 15 + 15 + 10);
    EXPECT_TRUE(ps.isPlaying());
    EXPECT_NEAR(ps.time(), 0.25f, 1e-3f);

    ps.Stop();
    EXPECT_FALSE(ps.isPlaying()) << "Stop ends playing at once";
    EXPECT_FALSE(ps.isEmitting());
    StepSeconds(1.0f);
    EXPECT_EQ(ps.particleCount(), 40) << "no more emission, but the particles live on";
    // The system no longer plays, so it is the remaining particles alone that keep it alive until
    // Clear removes them.
    EXPECT_TRUE(ps.IsAlive());
    ps.Clear();
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.IsAlive());
}

TEST_F(ParticleSystemTest, RateEmissionAndTheParticleCap) {
    GameObject& go = GameObject::Create("Smoke");
    auto& ps = go.AddComponent<ParticleSystem>();
    ps.main.startLifetime = 100;
    ps.emission.rateOverTime = 30;
    StepSeconds(2.0f);
    // 30 per second for 2 s makes 60; one more or less is allowed for where the last frame falls.
    EXPECT_NEAR(ps.particleCount(), 60, 1);

    // Lowered while about 60 particles live, which leaves room for about 10. Without the cap the
    // next 2 s would bring the count to about 120.
    ps.main.maxParticles = 70;
    StepSeconds(2.0f);
    EXPECT_EQ(ps.particleCount(), 70) << "emission waits while the cap is reached";
}

TEST_F(ParticleSystemTest, ParticlesFlyAtTheirSpeedAndFallWithGravity) {
    GameObject& go = GameObject::Create("Fountain");
    go.transform().SetPosition({1, 2, 3});
    go.transform().SetEulerAngles({-90, 0, 0});  // forward points up
    auto& ps = go.AddComponent<ParticleSystem>();
    // Ends the automatic start, so the single particle from Emit is the only one.
    ps.Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    ps.main.startSpeed = 5;
    ps.main.startLifetime = 10;
    ps.main.gravityModifier = 1;
    ps.shape.angle = 0;   // straight along forward
    ps.shape.radius = 0;  // from the emitter's point
    ps.emission.rateOverTime = 0;
    ps.Emit(1);
    ASSERT_EQ(ps.particleCount(), 1);
    ExpectNear(ps.particles()[0].position, {1, 2, 3}, 1e-5f);
    // Forward is straight up and the speed is 5, hence 5 along y and nothing sideways.
    ExpectNear(ps.particles()[0].velocity, {0, 5, 0}, 1e-4f);

    // Taken from the project, so the expected values follow its setting.
    const float g = Assets::Project().gravity.y;
    Step(30);  // half a second
    EXPECT_NEAR(ps.particles()[0].velocity.y, 5 + g * 0.5f, 1e-3f);
    // Semi-implicit Euler steps: close to the exact arc, a little below it.
    float exact = 2 + 5 * 0.5f + 0.5f * g * 0.25f;
    // The steps fall short of the arc by half a frame's worth of the speed gained. With g at
    // -9.81, for example, that is 9.81 * 0.5 / 60 / 2, about 0.041, within the tolerance.
    EXPECT_NEAR(ps.particles()[0].position.y, exact, 0.05f);
    EXPECT_NEAR(ps.particles()[0].position.x, 1, 1e-4f);

    // Moving the emitter leaves particles already born where they are.
    Vector3 before = ps.particles()[0].position;
    go.transform().SetPosition({50, 50, 50});
    // With time stopped, any change in position could come only from the emitter's move.
    Time::SetTimeScale(0);
    Step(10);
    ExpectNear(ps.particles()[0].position, before, 1e-6f, "a time scale of 0 freezes the particles");
    EXPECT_NEAR(ps.particles()[0].age, 0.5f, 1e-4f);
}

TEST_F(ParticleSystemTest, EmissionStaysInsideTheCone) {
    GameObject& go = GameObject::Create("Cone");
    go.transform().SetEulerAngles({0, 90, 0});  // forward is +x
    auto& ps = go.AddComponent<ParticleSystem>();
    ps.Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    ps.shape.angle = 20;
    ps.shape.radius = 0.5f;
    ps.main.startSpeed = 1;
    // A large sample, so that some random directions come close to the edge of the cone.
    ps.Emit(500);
    const float cosMax = std::cos(20 * Mathf::Deg2Rad);
    // The cosine shrinks as the angle grows, so the smallest one belongs to the direction furthest
    // from forward.
    float minCos = 1;
    for (const auto& p : ps.particles()) {
        float c = Vector3::Dot(p.velocity.normalized(), Vector3::right());
        minCos = Mathf::Min(minCos, c);
        EXPECT_LE(p.position.magnitude(), 0.5f + 1e-5f);
        EXPECT_NEAR(p.position.x, 0, 1e-5f) << "start points lie on the disc across forward";
    }
    // cos 20° is about 0.940 and cos 15° about 0.966. The widest direction must lie between them:
    // none outside the cone, but not all bunched around its axis.
    EXPECT_GE(minCos, cosMax - 1e-5f);
    EXPECT_LT(minCos, std::cos(15 * Mathf::Deg2Rad)) << "the directions spread over the cone";
}

TEST_F(ParticleSystemTest, PlayStopAndClearReachChildSystems) {
    ParticleSystem& parent = MakeBurst("Effect");
    ParticleSystem& child = MakeBurst("Sparks", &parent.transform());
    parent.Stop();
    EXPECT_FALSE(child.isPlaying());
    parent.Play(false);
    EXPECT_TRUE(parent.isPlaying());
    EXPECT_FALSE(child.isPlaying()) << "without children";
    // The parent is already playing, yet the call must still reach the stopped child.
    parent.Play();
    EXPECT_TRUE(child.isPlaying());
    Step();
    EXPECT_EQ(child.particleCount(), 10);
    parent.Clear();
    EXPECT_EQ(child.particleCount(), 0);
}

TEST_F(ParticleSystemTest, DeactivationStopsAndClearsAndActivationPlaysOnAwake) {
    ParticleSystem& ps = MakeBurst();
    Step();
    ASSERT_EQ(ps.particleCount(), 10);
    ps.gameObject().SetActive(false);
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_TRUE(RenderSystem::Get().particleSystems().empty());
    ps.Play();
    EXPECT_FALSE(ps.isPlaying()) << "an inactive system does not play";

    ps.gameObject().SetActive(true);
    EXPECT_TRUE(ps.isPlaying()) << "playOnAwake";
    // Changed while the system is active, where it has no effect yet; it counts at the next
    // activation, so the object is switched off and on again.
    ps.main.playOnAwake = false;
    ps.gameObject().SetActive(false);
    ps.gameObject().SetActive(true);
    EXPECT_FALSE(ps.isPlaying());
}

TEST_F(ParticleSystemTest, FixedSeedRepeatsTheSameEffect) {
    ParticleSystem& a = MakeBurst("A");
    ParticleSystem& b = MakeBurst("B");
    a.randomSeed = b.randomSeed = 7;
    for (ParticleSystem* ps : {&a, &b}) {
        // A wide cone spreads the directions, so equal velocities point to the seed and not to a
        // narrow beam.
        ps->shape.angle = 90;
        // Both systems began playing before they had this seed, so they need a new start to use
        // it.
        ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
        ps->Play();
    }
    Step();
    ASSERT_EQ(a.particleCount(), 10);
    // A tolerance of 0 demands identical values, and in the same order.
    for (size_t i = 0; i < 10; ++i) ExpectNear(a.particles()[i].velocity, b.particles()[i].velocity, 0);
    // Copied out, because the Stop below clears the particles.
    Vector3 first = a.particles()[0].velocity;
    a.Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    a.Play();
    Step();
    ExpectNear(a.particles()[0].velocity, first, 0, "the same again on the next play");
}

TEST_F(ParticleSystemTest, SceneDataAndBadValues) {
    LoadSceneText(R"({"objects": [{"name": "Firework", "components": [{"type": "ParticleSystem",
        "main": {"duration": 2, "loop": false, "startLifetime": 1, "startSpeed": 3, "gravityModifier": 0.5,
                 "maxParticles": 50, "startColor": "#ffcc00"},
        "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": 20}, {"time": 0.5, "count": 40}]},
        "shape": {"angle": 180, "radius": 0}}]}]})");
    auto* ps = SceneManager::GetActiveScene().FindRoot("Firework")->GetComponent<ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    EXPECT_TRUE(ps->isPlaying()) << "playOnAwake is on by default";
    Step();
    EXPECT_EQ(ps->particleCount(), 20);
    // 46 frames in all, about 0.77 s: after the second burst at 0.5 s and before the first
    // particles die at 1 s.
    StepSeconds(0.75f);
    EXPECT_EQ(ps->particleCount(), 50) << "the second burst is cut to the 30 that fit";
    // Now about 1.27 s; the second burst lives until about 1.5 s.
    StepSeconds(0.5f);
    EXPECT_EQ(ps->particleCount(), 30) << "the first 20 died after their second";
    StepSeconds(1.0f);
    EXPECT_FALSE(ps->isPlaying()) << "past the 2 s cycle with every particle gone";

    // Each entry breaks one rule: five hold values out of range, the last an unknown field name.
    const char* bad[] = {
        R"("main": {"duration": 0})",
        R"("main": {"startLifetime": -1})",
        R"("emission": {"rateOverTime": -5})",
        R"("emission": {"bursts": [{"time": -1, "count": 3}]})",
        R"("shape": {"angle": 200})",
        R"("main": {"looping": true})",
    };
    for (const char* field : bad) {
        std::string json =
            std::string(R"({"objects": [{"name": "P", "components": [{"type": "ParticleSystem", )") + field + "}]}]}";
        try {
            LoadSceneText(json, "Bad");
            ADD_FAILURE() << field << ": loaded";
        } catch (const AssetError& e) {
            // Checks only the file, object and component; the field after the dot may differ from
            // case to case.
            EXPECT_NE(std::string(e.what()).find("Bad.json: P: ParticleSystem."), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace pb::test
