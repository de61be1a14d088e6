// One coin burst: its pieces fly from where the hit was, clink now and then, and are
// parked again after 6 s; a second Run or a Reset at the wrong time changes nothing.
#include "CoinBurstTest.h"

namespace pb::test {
namespace {

class CoinBurstRunTest : public CoinBurstTest {};

TEST_F(CoinBurstRunTest, PiecesFlyFromTheHitAndAreParkedAtTheirParentsOriginAfterSixSeconds) {
    LoadPool();
    Step();
    EffectActivator& burst = Burst(0);
    std::vector<HeartsCoinsEffect*> pieces = Pieces(burst);
    std::vector<Transform*> parents;
    for (HeartsCoinsEffect* p : pieces) parents.push_back(p->transform().parent());

    const Vector3 hit{2, 1, 3};
    const Quaternion facing = Quaternion::Euler(0, 90, 0);
    Pool().RunCoinsEffect(hit, facing);
    ASSERT_TRUE(burst.IsRun());
    EXPECT_TRUE(Near(burst.transform().position(), hit));
    EXPECT_LT(Quaternion::Angle(burst.transform().rotation(), facing), 1e-3f);

    std::vector<Quaternion> launched;
    for (HeartsCoinsEffect* p : pieces) {
        SCOPED_TRACE(p->gameObject().name);
        EXPECT_TRUE(p->gameObject().activeSelf());
        EXPECT_EQ(p->transform().parent(), nullptr);
        launched.push_back(p->transform().rotation());
        Rigidbody& body = *p->GetComponent<Rigidbody>();
        EXPECT_FALSE(body.isKinematic);
        EXPECT_TRUE(body.useGravity);
        // Mass 1: the impulses are the velocity.
        Vector3 v = body.velocity();
        EXPECT_NEAR(v.y, HeartsCoinsEffect::upImpulse, 1e-4f);
        EXPECT_LE(std::fabs(v.x), HeartsCoinsEffect::sideImpulse);
        EXPECT_LE(std::fabs(v.z), HeartsCoinsEffect::sideImpulse);
    }
    // The pieces scatter: no two get the same push.
    EXPECT_NE(pieces[0]->GetComponent<Rigidbody>()->velocity(), pieces[1]->GetComponent<Rigidbody>()->velocity());
    // A piece inactive in the template stays out of it.
    EXPECT_FALSE(burst.transform().Find("Spare")->gameObject().activeSelf());

    StepSeconds(3);
    // Pieces tumble as they bounce about.
    for (size_t i = 0; i < pieces.size(); ++i)
        pieces[i]->transform().SetRotation(Quaternion::Euler(37, 40.0f * static_cast<float>(i), 71));
    StepSeconds(2.9f);
    EXPECT_TRUE(burst.IsRun());
    for (HeartsCoinsEffect* p : pieces) {
        EXPECT_TRUE(p->gameObject().activeSelf());
        EXPECT_LT(p->transform().position().y, hit.y - 1);  // they fell
    }

    StepSeconds(0.2f);
    EXPECT_FALSE(burst.IsRun());
    for (size_t i = 0; i < pieces.size(); ++i) {
        HeartsCoinsEffect& p = *pieces[i];
        SCOPED_TRACE(p.gameObject().name);
        EXPECT_FALSE(p.gameObject().activeSelf());
        EXPECT_EQ(p.transform().parent(), parents[i]);
        // At the parent's origin, whatever its place in the template, turned as at the launch.
        EXPECT_TRUE(Near(p.transform().position(), parents[i]->position(), 1e-3f));
        EXPECT_LT(Quaternion::Angle(p.transform().rotation(), launched[i]), 0.05f);
        Rigidbody& body = *p.GetComponent<Rigidbody>();
        EXPECT_TRUE(body.isKinematic);
        EXPECT_FALSE(body.useGravity);
    }

    // The next run starts the pieces from there.
    Pool().RunCoinsEffect({-4, 0, 0}, Quaternion::identity());
    ASSERT_TRUE(burst.IsRun());
    for (size_t i = 0; i < pieces.size(); ++i) {
        SCOPED_TRACE(pieces[i]->gameObject().name);
        EXPECT_TRUE(Near(pieces[i]->transform().position(), parents[i]->position(), 1e-3f));
    }
}

TEST_F(CoinBurstRunTest, RunWhileRunningAndResetWhileIdleChangeNothing) {
    LoadPool();
    Step();
    EffectActivator& burst = Burst(3);
    std::vector<HeartsCoinsEffect*> pieces = Pieces(burst);

    // Reset of a burst that never ran: the pieces stay parked and hidden.
    std::vector<Vector3> parked;
    for (HeartsCoinsEffect* p : pieces) parked.push_back(p->transform().position());
    burst.Reset();
    for (size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_FALSE(pieces[i]->gameObject().activeSelf());
        EXPECT_TRUE(Near(pieces[i]->transform().position(), parked[i]));
    }

    burst.Run({1, 0, 0}, Quaternion::identity());
    ASSERT_EQ(burst.RunningRoutineCount(), 1);
    StepSeconds(3);
    std::vector<Vector3> flying;
    for (HeartsCoinsEffect* p : pieces) flying.push_back(p->transform().position());
    burst.Run({9, 9, 9}, Quaternion::Euler(0, 45, 0));
    EXPECT_TRUE(Near(burst.transform().position(), {1, 0, 0}));
    EXPECT_EQ(burst.RunningRoutineCount(), 1);
    for (size_t i = 0; i < pieces.size(); ++i) EXPECT_TRUE(Near(pieces[i]->transform().position(), flying[i]));

    // The burst ends 6 s after the first Run, not after the second.
    StepSeconds(3.1f);
    EXPECT_FALSE(burst.IsRun());
    EXPECT_EQ(burst.RunningRoutineCount(), 0);
    for (HeartsCoinsEffect* p : pieces) EXPECT_FALSE(p->gameObject().activeSelf());
    for (size_t i = 0; i < pieces.size(); ++i) parked[i] = pieces[i]->transform().position();
    burst.Reset();
    for (size_t i = 0; i < pieces.size(); ++i) EXPECT_TRUE(Near(pieces[i]->transform().position(), parked[i]));
}

TEST_F(CoinBurstRunTest, BurstRequestedBeforeTheFirstFrameStillShowsAllItsPieces) {
    LoadPool();
    // No frame yet: no burst has collected its pieces in a first-frame hook.
    Pool().RunCoinsEffect({0, 2, 0}, Quaternion::identity());
    EffectActivator& burst = Burst(0);
    ASSERT_TRUE(burst.IsRun());
    std::vector<HeartsCoinsEffect*> pieces = Pieces(burst);
    ASSERT_EQ(pieces.size(), 4u);
    Step();  // its first-frame hook must not hide them again
    for (HeartsCoinsEffect* p : pieces) {
        EXPECT_TRUE(p->gameObject().activeSelf());
        EXPECT_EQ(p->transform().parent(), nullptr);
    }
    // The other bursts hid theirs as usual.
    for (HeartsCoinsEffect* p : Pieces(Burst(1))) EXPECT_FALSE(p->gameObject().activeSelf());
}

TEST_F(CoinBurstRunTest, AboutHalfThePiecesClinkEachWithinATenthOfASecond) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        LoadPool();
        Step();
        Random::InitState(seed);
        const int before = SilentAudio::PlayCount("coin");
        // Every burst of the pool at once: 40 pieces.
        for (int i = 0; i < 10; ++i) Pool().RunCoinsEffect({0, 0, 0}, Quaternion::identity());
        Step(7);  // 0.1 s and the frame in which the last delay runs out
        const int early = SilentAudio::PlayCount("coin") - before;
        Step(60);
        const int all = SilentAudio::PlayCount("coin") - before;
        EXPECT_EQ(early, all);
        EXPECT_GE(all, 10);
        EXPECT_LE(all, 30);
        StepSeconds(6.2f);
    }
}

}  // namespace
}  // namespace pb::test
