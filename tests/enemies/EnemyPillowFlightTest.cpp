// The bot's thrown pillow: the release (detached, impulse along the thrower's facing at
// the release, spin about the world back axis), its removal 2.5 s after the release, and
// the damage-once rule through the fight's damage intake.
#include "EnemyPillowTest.h"

namespace pb::test {
namespace {

class EnemyPillowFlightTest : public EnemyPillowTest {};

TEST_F(EnemyPillowFlightTest, ReleaseDetachesThePillowAndPushesItAlongTheThrowersFacingAtTheRelease) {
    struct Case {
        const char* name;
        float yawAtThrow;
        float yawAtRelease;  // the bot turns during the wind-up
    };
    const std::vector<Case> cases = {
        {"facing +z", 0, 0},
        {"facing +x", 90, 90},
        {"turned during the wind-up", 0, -135},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load({.floor = false, .botYaw = c.yawAtThrow});
        PillowEnemyFly& fly = *HandPillows()[0];
        Rigidbody& body = *fly.GetComponent<Rigidbody>();

        Switcher().Throw();
        Step(kWindUpFrames / 2);
        Bot().transform().SetRotation(Quaternion::Euler(0, c.yawAtRelease, 0));
        Step(kWindUpFrames / 2 - 2);
        ASSERT_EQ(fly.transform().parent(), &Hand()) << "still in the hand during the wind-up";
        EXPECT_TRUE(body.isKinematic);
        const Vector3 held = fly.transform().position();
        const Quaternion heldRotation = fly.transform().rotation();

        const int frames = StepUntilReleased(fly);
        EXPECT_GE(frames + kWindUpFrames - 2, kWindUpFrames);
        EXPECT_LE(frames + kWindUpFrames - 2, kWindUpFrames + 1);
        ASSERT_EQ(fly.transform().parent(), nullptr);
        // Released after this frame's physics: it has not moved yet, in world terms.
        EXPECT_TRUE(Near(fly.transform().position(), held));
        EXPECT_NEAR(Quaternion::Angle(fly.transform().rotation(), heldRotation), 0, 1e-2f);
        EXPECT_FALSE(body.isKinematic);
        EXPECT_TRUE(body.useGravity);

        const Vector3 facing = Quaternion::Euler(0, c.yawAtRelease, 0) * Vector3::forward();
        const Vector3 v = body.velocity();
        EXPECT_TRUE(Near(Vector3(v.x, 0, v.z), facing * PillowEnemyFly::forwardImpulse / body.mass, 1e-2f))
            << v.x << " " << v.z;
        EXPECT_NEAR(v.y, PillowEnemyFly::upImpulse / body.mass, 1e-2f);
        const Vector3 w = body.angularVelocity();
        EXPECT_LT(w.z, -0.1f) << "spins about the world back axis";
        EXPECT_NEAR(w.x, 0, 1e-3f);
        EXPECT_NEAR(w.y, 0, 1e-3f);
    }
}

TEST_F(EnemyPillowFlightTest, PillowThatLandsNowhereIsRemovedTwoAndAHalfSecondsAfterTheReleaseAtFullSize) {
    Load({.floor = false});
    PillowEnemyFly& fly = *HandPillows()[0];
    const Vector3 scale = fly.transform().localScale();
    Ref<GameObject> pillow = fly.gameObject();

    Switcher().Throw();
    StepUntilReleased(fly);
    int frames = 0;
    while (pillow && frames < 200) {
        EXPECT_TRUE(Near(pillow->transform().localScale(), scale)) << "frame " << frames;
        EXPECT_FALSE(pillow->GetComponent<PillowEffectEn>()->StartedScaleDown());
        Step();
        ++frames;
    }
    EXPECT_FALSE(pillow) << "still there after " << frames << " frames";
    // 2.5 s of 1/60 s frames, give or take one for the rounding of the count-down.
    EXPECT_GE(frames, 149);
    EXPECT_LE(frames, 151);
    // The copy in the hand stays.
    ASSERT_EQ(HandPillows().size(), 1u);
    EXPECT_FALSE(HandPillows()[0]->gameObject().activeSelf());
}

TEST_F(EnemyPillowFlightTest, EachPillowHurtsEachCombatantOnceAndTheNextPillowHurtsThemAgain) {
    const std::vector<Combatant> line = {{"Player", {0.4f, 0, 4}}, {"Buddy", {0.4f, 0, 7}}};
    Load({.floor = false, .combatants = line});
    const float hp0 = Hp("Player"), hp1 = Hp("Buddy");
    PillowEnemyFly& fly = *HandPillows()[0];
    Ref<GameObject> first = fly.gameObject();
    Rigidbody& body = *fly.GetComponent<Rigidbody>();

    Switcher().Throw();
    StepUntilReleased(fly);
    Step(25);  // through both at 20 units per second
    ASSERT_TRUE(first);
    ASSERT_GT(first->transform().position().z, 8.0f);
    EXPECT_EQ(Hp("Player"), hp0 - 1);
    EXPECT_EQ(Hp("Buddy"), hp1 - 1);
    EXPECT_TRUE(TakeDamageTrigger("Player"));
    EXPECT_TRUE(TakeDamageTrigger("Buddy"));
    ASSERT_EQ(fly.targets.size(), 2u);
    EXPECT_EQ(fly.targets[0].Get(), &ObjectAt("Player").transform());
    EXPECT_EQ(fly.targets[1].Get(), &ObjectAt("Buddy").transform());
    EXPECT_EQ(HitSounds(), 2);

    // The same pillow comes back into each of them, twice: no damage, but the hit sounds.
    // Two frames each way: a frame of 1/60 s does not always hold a physics step.
    for (int round = 0; round < 2; ++round) {
        for (const Combatant& m : line) {
            body.SetVelocity(Vector3::zero());
            fly.transform().SetPosition(ObjectAt(m.name).transform().position() + Vector3(0, 1, 0));
            Step(2);
            fly.transform().SetPosition({20, 1, 40});
            Step(2);
        }
    }
    EXPECT_EQ(Hp("Player"), hp0 - 1);
    EXPECT_EQ(Hp("Buddy"), hp1 - 1);
    EXPECT_FALSE(TakeDamageTrigger("Player"));
    EXPECT_FALSE(TakeDamageTrigger("Buddy"));
    EXPECT_EQ(HitSounds(), 6);

    // The next pillow starts with an empty list. The combatants stand where they stood,
    // their hit reactions over.
    Step(50);
    for (const Combatant& m : line) ObjectAt(m.name).transform().SetPosition(m.position);
    Step();
    Switcher().ThrowEnd();
    PillowEnemyFly& next = *HandPillows()[0];
    Switcher().Throw();
    StepUntilReleased(next);
    Step(25);
    EXPECT_EQ(Hp("Player"), hp0 - 2);
    EXPECT_EQ(Hp("Buddy"), hp1 - 2);
    EXPECT_EQ(next.targets.size(), 2u);
    EXPECT_EQ(HitSounds(), 8);
}

}  // namespace
}  // namespace pb::test
