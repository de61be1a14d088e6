// The bot's hand: which pillow shows on each attack step, the punch pillow's hit list
// cleared between punches, and the chain of throw pillows (every throw leaves a fresh,
// inert copy in the hand, which becomes the next throw pillow at the release).
#include "EnemyPillowTest.h"

namespace pb::test {
namespace {

class EnemyPillowSwitcherTest : public EnemyPillowTest {};

TEST_F(EnemyPillowSwitcherTest, EachAttackStepShowsItsPillow) {
    Load({});
    struct Row {
        const char* step;
        void (PillowEnemySwitcher::*call)();
        int frames;  // run after the call
        bool idle, bit, throwPillowActive;
    };
    const std::vector<Row> rows = {
        {"Punch", &PillowEnemySwitcher::Punch, 1, false, true, false},
        {"PunchEnd", &PillowEnemySwitcher::PunchEnd, 1, true, false, false},
        {"Punch again", &PillowEnemySwitcher::Punch, 1, false, true, false},
        {"PunchEnd again", &PillowEnemySwitcher::PunchEnd, 1, true, false, false},
        // The launched pillow shows in the hand during its wind-up.
        {"Throw", &PillowEnemySwitcher::Throw, 1, false, false, true},
        // After the release the hand's throw pillow is the inactive copy.
        {"ThrowEnd", &PillowEnemySwitcher::ThrowEnd, kWindUpFrames + 2, true, false, false},
    };
    EXPECT_TRUE(IdlePillow().activeSelf());
    EXPECT_FALSE(BitPillow().activeSelf());
    for (const Row& r : rows) {
        SCOPED_TRACE(r.step);
        (Switcher().*r.call)();
        Step(r.frames);
        EXPECT_EQ(IdlePillow().activeSelf(), r.idle);
        EXPECT_EQ(BitPillow().activeSelf(), r.bit);
        EXPECT_EQ(Switcher().throwP->activeSelf(), r.throwPillowActive);
    }
}

TEST_F(EnemyPillowSwitcherTest, PunchEndLetsTheNextPunchHitTheSameTargetAgain) {
    // The punch volume sits at (0.4, 1.2, 0.8): inside this combatant's damage volume.
    const Vector3 inside{0.4f, 0, 0.8f};
    Load({.combatants = {{"Player", inside}}});
    const float hp = Hp("Player");
    Transform& body = ObjectAt("Player").transform();

    Switcher().Punch();
    Step(2);
    EXPECT_EQ(Hp("Player"), hp - 1);
    EXPECT_TRUE(TakeDamageTrigger("Player"));

    // The combatant leaves the volume and comes back while the same punch goes on.
    body.SetPosition({0.4f, 0, 8});
    Step(2);
    body.SetPosition(inside);
    Step(2);
    EXPECT_EQ(Hp("Player"), hp - 1);
    EXPECT_FALSE(TakeDamageTrigger("Player"));

    Switcher().PunchEnd();
    EXPECT_TRUE(BitVolume().targets.empty());
    Step();
    body.SetPosition(inside);
    Switcher().Punch();
    Step(2);
    EXPECT_EQ(Hp("Player"), hp - 2);
    EXPECT_TRUE(TakeDamageTrigger("Player"));
}

TEST_F(EnemyPillowSwitcherTest, ThrowLeavesAFreshInertCopyThatBecomesTheNextThrowPillow) {
    Load({.floor = false});
    ASSERT_EQ(HandPillows().size(), 1u);
    PillowEnemyFly& first = *HandPillows()[0];
    EXPECT_TRUE(first.IsInert());
    // Bookings of the hand pillow are runtime state: the copy must not inherit them.
    first.AddDamagedTaget(ObjectAt("Enemy").transform());

    Switcher().Throw();
    EXPECT_TRUE(first.gameObject().activeSelf());
    EXPECT_TRUE(first.IsInert()) << "a launched pillow is inert again: activating it twice launches once";
    std::vector<PillowEnemyFly*> hand = HandPillows();
    ASSERT_EQ(hand.size(), 2u);
    PillowEnemyFly& copy = *hand[1];
    EXPECT_FALSE(copy.gameObject().activeSelf());
    EXPECT_TRUE(copy.IsInert());
    EXPECT_TRUE(copy.targets.empty());
    EXPECT_EQ(copy.player.Get(), &Bot().transform());
    EXPECT_EQ(copy.gameObject().name, first.gameObject().name);
    EXPECT_EQ(copy.gameObject().tag, "PillowEn");
    EXPECT_TRUE(Near(copy.transform().localPosition(), first.transform().localPosition()));
    EXPECT_NEAR(Quaternion::Angle(copy.transform().localRotation(), first.transform().localRotation()), 0, 1e-3f);
    EXPECT_TRUE(Near(copy.transform().localScale(), first.transform().localScale()));
    EXPECT_TRUE(copy.GetComponent<Rigidbody>()->isKinematic);

    // During the wind-up the thrown pillow is still the switcher's; the copy takes over
    // at the release.
    Step(kWindUpFrames - 2);
    EXPECT_EQ(Switcher().throwP.Get(), &first.gameObject());
    StepUntilReleased(first);
    EXPECT_EQ(Switcher().throwP.Get(), &copy.gameObject());
    ASSERT_EQ(HandPillows().size(), 1u);
    EXPECT_EQ(HandPillows()[0], &copy);

    // The copy flies in its turn and leaves a copy of its own: the chain goes on.
    Switcher().ThrowEnd();
    Switcher().Throw();
    EXPECT_TRUE(copy.gameObject().activeSelf());
    ASSERT_EQ(HandPillows().size(), 2u);
    PillowEnemyFly& third = *HandPillows()[1];
    StepUntilReleased(copy);
    EXPECT_EQ(copy.transform().parent(), nullptr);
    EXPECT_EQ(Switcher().throwP.Get(), &third.gameObject());
    EXPECT_FALSE(third.gameObject().activeSelf());
}

}  // namespace
}  // namespace pb::test
