// The pool of coin bursts: ten made with the scene, the earliest free one taken, growth
// only while all are busy, and the pool's published instance.
#include "CoinBurstTest.h"

#include <set>

namespace pb::test {
namespace {

// The base constructor nulls PoolManager::Instance, and Pool() and Burst() dereference it, so each
// test calls LoadPool first.
class CoinPoolTest : public CoinBurstTest {};

TEST_F(CoinPoolTest, SceneStartsWithTenFreeBurstsWhosePiecesHideOnTheirFirstFrame) {
    LoadPool();
    ASSERT_EQ(Pool().CoinsEffects().size(), 10u);
    // Collects addresses, since a size of ten alone would also pass if one burst were listed
    // twice.
    std::set<const EffectActivator*> distinct;
    for (const Ref<EffectActivator>& ref : Pool().CoinsEffects()) {
        EffectActivator& burst = *ref;
        distinct.insert(&burst);
        // Free-standing, where the template stands.
        EXPECT_EQ(burst.transform().parent(), nullptr);
        EXPECT_TRUE(Near(burst.transform().position(), {0, -50, 0}));
        EXPECT_FALSE(burst.IsRun());
        // Must be checked before the first Step, because the pieces are still active until their
        // burst's first-frame hook hides them.
        EXPECT_TRUE(burst.transform().Find("Coin1")->gameObject().activeSelf());
    }
    EXPECT_EQ(distinct.size(), 10u);

    Step();
    for (const Ref<EffectActivator>& ref : Pool().CoinsEffects()) {
        std::vector<HeartsCoinsEffect*> pieces = Pieces(*ref);
        ASSERT_EQ(pieces.size(), 4u);
        // The order matters too. Heart2 sits below a child, so this also shows that nested pieces
        // are collected, while the inactive Spare is left out.
        const char* names[] = {"Coin1", "Coin2", "Heart1", "Heart2"};
        for (size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_EQ(pieces[i]->gameObject().name, names[i]);
            EXPECT_FALSE(pieces[i]->gameObject().activeSelf());
        }
    }
}

TEST_F(CoinPoolTest, EleventhHitWithinTheLifetimeAddsABurstThatStaysForReuse) {
    LoadPool();
    Step();
    // Eleven hits one frame apart span about 0.18 s, far less than the 6 s lifetime, so hits 0 to
    // 9 occupy the ten bursts and hit 10 finds none free.
    for (int hit = 0; hit < 11; ++hit) {
        Pool().RunCoinsEffect({static_cast<float>(hit), 0, 0}, Quaternion::identity());
        Step();
    }
    ASSERT_EQ(Pool().CoinsEffects().size(), 11u);
    EXPECT_EQ(RunningBursts(), 11);
    // The added burst runs where the hit was and has its pieces like the others.
    EXPECT_TRUE(Near(Burst(10).transform().position(), {10, 0, 0}));
    EXPECT_EQ(Pieces(Burst(10)).size(), 4u);

    StepSeconds(6.2f);
    EXPECT_EQ(RunningBursts(), 0);
    // The same load again, now with eleven free bursts, must not grow the list.
    for (int hit = 0; hit < 11; ++hit) Pool().RunCoinsEffect({0, 0, 0}, Quaternion::identity());
    EXPECT_EQ(Pool().CoinsEffects().size(), 11u);
    EXPECT_EQ(RunningBursts(), 11);
}

TEST_F(CoinPoolTest, EarliestFreeBurstInListOrderWins) {
    LoadPool();
    Step();
    Pool().RunCoinsEffect({1, 0, 0}, Quaternion::identity());  // burst 0
    StepSeconds(2);
    Pool().RunCoinsEffect({2, 0, 0}, Quaternion::identity());  // burst 1
    // Burst 0 has now run for 6.1 s and burst 1 for 4.1 s.
    StepSeconds(4.1f);
    // Burst 0 has ended, burst 1 still runs: bursts 0 and 2 are free.
    ASSERT_FALSE(Burst(0).IsRun());
    ASSERT_TRUE(Burst(1).IsRun());

    Pool().RunCoinsEffect({3, 0, 0}, Quaternion::identity());
    EXPECT_TRUE(Burst(0).IsRun());
    EXPECT_TRUE(Near(Burst(0).transform().position(), {3, 0, 0}));
    EXPECT_FALSE(Burst(2).IsRun());
    Pool().RunCoinsEffect({4, 0, 0}, Quaternion::identity());
    EXPECT_TRUE(Burst(2).IsRun());
    // Burst 1 still stands at its own hit, so the search passed over it without restarting it.
    EXPECT_TRUE(Near(Burst(1).transform().position(), {2, 0, 0}));
    EXPECT_EQ(Pool().CoinsEffects().size(), 10u);
}

TEST_F(CoinPoolTest, InstanceIsClearedOnlyByThePoolThatHoldsIt) {
    LoadPool(2);
    GameObject& older = *engine->ActiveScene().FindRoot("Pool0");
    GameObject& newer = *engine->ActiveScene().FindRoot("Pool1");
    // With two pools in the scene, the later one holds the instance.
    ASSERT_EQ(PoolManager::Instance.Get(), newer.GetComponent<PoolManager>());

    // The older pool has to go first: once the newer one is destroyed the instance is null, and
    // nothing could show that the older leaves it alone.
    Object::Destroy(older);
    Step();
    EXPECT_EQ(PoolManager::Instance.Get(), newer.GetComponent<PoolManager>());
    Object::Destroy(newer);
    Step();
    EXPECT_EQ(PoolManager::Instance.Get(), nullptr);
}

}  // namespace
}  // namespace pb::test
