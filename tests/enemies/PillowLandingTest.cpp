// The landing effect of thrown pillows: the shrink after a landing on level geometry
// (never within the protect time of the pillow's first 0.5 s, and only once), the hit
// sound on entries into the other side's combatants, and particle effects that stay off.
#include "EnemyPillowTest.h"

#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticleSystem.h"

namespace pb::test {
namespace {

class PillowLandingTest : public EnemyPillowTest {
protected:
    // A loose pillow "Loose" with the landing effect, held kinematic high above a ground
    // block "Ground" on `groundLayer`; runs the first frame.
    void LoadLoose(const std::string& groundLayer, const std::string& pillowTag = "PillowEn") {
        if (engine->ActiveScene().FindRoot("Loose")) {
            engine.reset();
            engine = StartEngine();
        }
        LoadSceneText(R"({ "objects": [
            { "name": "Ground", "layer": ")" + groundLayer + R"(", "position": [0, -0.5, 0],
              "components": [ { "type": "BoxCollider", "size": [20, 1, 20] } ] },
            { "name": "Loose", "tag": ")" + pillowTag + R"(", "position": [0, 5, 0],
              "components": [ { "type": "Rigidbody", "isKinematic": true, "useGravity": true },
                              { "type": "BoxCollider", "size": [0.5, 0.3, 0.5] },
                              { "type": "PillowEffectEn" },
                              { "type": "AudioSource", "clip": "PillowHit", "playOnAwake": false } ] } ] })",
                      "Fight");
        Step();
    }
    GameObject& Loose() const { return *engine->ActiveScene().FindRoot("Loose"); }
    PillowEffectEn& Effect() const { return *Loose().GetComponent<PillowEffectEn>(); }
    // Lets the loose pillow fall from just above the ground; it lands in a few frames.
    void Drop() const {
        Rigidbody& body = *Loose().GetComponent<Rigidbody>();
        Loose().transform().SetPosition({0, 0.2f, 0});
        body.SetKinematic(false);
        body.SetVelocity(Vector3::zero());
    }
    void Lift() const {
        Rigidbody& body = *Loose().GetComponent<Rigidbody>();
        body.SetVelocity(Vector3::zero());
        Loose().transform().SetPosition({0, 1.0f, 0});
    }
    static constexpr int kFrames = 60;  // frames per second in a test run
};

TEST_F(PillowLandingTest, LandingStartsTheShrinkOnlyOnLevelGeometryAfterTheProtectTime) {
    struct Case {
        const char* name;
        std::string layer;
        int dropAfterFrames;  // after the first frame
        bool shrinks;
    };
    const std::vector<Case> cases = {
        {"level geometry, within the protect time", "City", 6, false},
        {"level geometry, landing late in the protect time", "City", 18, false},
        {"level geometry, after the protect time", "City", 36, true},
        {"other geometry, after the protect time", "Default", 36, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadLoose(c.layer);
        const float started = Time::Now();
        EXPECT_NEAR(Effect().DespawnProtectTime(), started + PillowEffectEn::protectTime, 1e-4f);
        Step(c.dropAfterFrames);
        Drop();
        Step(10);  // landed, and resting on the ground since
        ASSERT_LT(Loose().transform().position().y, 0.2f) << "it fell onto the ground";
        EXPECT_EQ(Effect().StartedScaleDown(), c.shrinks);
        // A pillow resting on the ground makes no new landing: an early one stays.
        Step(kFrames + 10);
        Ref<GameObject> loose = engine->ActiveScene().FindRoot("Loose");
        EXPECT_EQ(!loose, c.shrinks);
        if (loose) {
            EXPECT_FALSE(Effect().StartedScaleDown());
            EXPECT_TRUE(Near(Loose().transform().localScale(), {1, 1, 1}));
        }
    }
}

TEST_F(PillowLandingTest, ShrinkRunsOnceOverOneSecondWhateverLandsAfterIt) {
    LoadLoose("City");
    Step(36);
    Drop();
    int landedAt = 0;
    while (!Effect().StartedScaleDown() && landedAt < 20) {
        Step();
        ++landedAt;
    }
    ASSERT_TRUE(Effect().StartedScaleDown());
    Ref<GameObject> loose = Loose();

    float last = Loose().transform().localScale().x;
    int frames = 0;
    while (loose && frames < 2 * kFrames) {
        // Further landings (and direct requests) start nothing more.
        if (frames == 15) Lift();
        if (frames == 30) Effect().RunScaleDown();
        Step();
        ++frames;
        if (!loose) break;
        const Vector3 s = loose->transform().localScale();
        EXPECT_LE(s.x, last + 1e-6f) << "the shrink went back at frame " << frames;
        EXPECT_NEAR(s.x, std::max(0.0f, 1.0f - static_cast<float>(frames) / kFrames), 0.02f) << frames;
        EXPECT_NEAR(s.y, s.x, 1e-5f);
        EXPECT_NEAR(s.z, s.x, 1e-5f);
        last = s.x;
    }
    EXPECT_FALSE(loose);
    // One second of 1/60 s frames after the landing, and the frame the scale reached 0.
    EXPECT_GE(frames, kFrames);
    EXPECT_LE(frames, kFrames + 2);
}

TEST_F(PillowLandingTest, HitSoundPlaysOnEveryEntryIntoTheOtherSide) {
    struct Case {
        const char* pillowTag;
        const char* volumeTag;
        int sounds;  // of two entries
    };
    const std::vector<Case> cases = {
        {"PillowEn", "Player", 2},
        {"PillowEn", "Enemy", 0},
        {"PillowPl", "Enemy", 2},
        {"PillowPl", "Player", 0},
        {"PillowEn", "Untagged", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pillowTag) + " into " + c.volumeTag);
        LoadLoose("Default", c.pillowTag);
        GameObject& volume = GameObject::Create("Volume");
        volume.tag = c.volumeTag;
        volume.transform().SetPosition({5, 5, 0});
        volume.AddComponent<Rigidbody>().SetKinematic(true);
        volume.AddComponent<BoxCollider>().SetTrigger(true);
        Step(2);
        const int before = HitSounds();
        for (int i = 0; i < 2; ++i) {
            Loose().transform().SetPosition({5, 5, 0});
            Step(2);
            Loose().transform().SetPosition({0, 5, 0});
            Step(2);
        }
        EXPECT_EQ(HitSounds() - before, c.sounds);
    }
}

TEST_F(PillowLandingTest, ThrownPillowShrinksAwayAfterLandingOnTheFloorWithoutParticles) {
    Load({});
    PillowEnemyFly& fly = *HandPillows()[0];
    Ref<GameObject> pillow = fly.gameObject();
    PillowEffectEn& effect = *pillow->GetComponent<PillowEffectEn>();
    EXPECT_FLOAT_EQ(effect.DespawnProtectTime(), PillowEffectEn::protectTime) << "not started while inactive";

    Switcher().Throw();
    Step();
    // The first active frame: every effect found, inactive ones too, and switched off.
    EXPECT_NEAR(effect.DespawnProtectTime(), Time::Now() + PillowEffectEn::protectTime, 1e-4f);
    ASSERT_EQ(effect.Particles().size(), 2u);
    for (const Ref<ParticleSystem>& p : effect.Particles()) {
        EXPECT_FALSE(p->gameObject().activeSelf()) << p->gameObject().name;
        EXPECT_FALSE(p->isPlaying()) << p->gameObject().name;
    }
    // The copy in the hand has not started: its protection starts when it is thrown.
    EXPECT_FLOAT_EQ(HandPillows()[1]->GetComponent<PillowEffectEn>()->DespawnProtectTime(),
                    PillowEffectEn::protectTime);

    StepUntilReleased(fly);
    const float released = Time::Now();
    int frames = 0;
    while (!effect.StartedScaleDown() && frames < 2 * kFrames) {
        Step();
        ++frames;
    }
    ASSERT_TRUE(effect.StartedScaleDown()) << "it landed on the floor";
    for (const Ref<ParticleSystem>& p : effect.Particles()) {
        EXPECT_FALSE(p->gameObject().activeSelf()) << "the landing plays no particles";
        EXPECT_FALSE(p->isPlaying());
    }
    Step(kFrames + 2);
    EXPECT_FALSE(pillow) << "removed a second after landing";
    EXPECT_LT(Time::Now() - released, PillowEnemyFly::lifeTime) << "before its own timer would";
}

}  // namespace
}  // namespace pb::test
