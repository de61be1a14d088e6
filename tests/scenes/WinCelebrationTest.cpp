// The win window's confetti in the shipped first fight: a burst that flies up, falls and
// is gone within its time, on real time, without touching the game's random numbers or
// its time scale; it comes again each time the window opens.
#include "ScenesTest.h"

#include "damage/HPController.h"
#include "ui/Confetti.h"

#include <algorithm>

namespace pb::test {
namespace {

class WinCelebrationTest : public ScenesTest {
protected:
    static Confetti& Burst() { return ComponentAt<Confetti>("FightCanvas/WinWindow/Confetti"); }
    static float Highest(const Confetti& c) {
        float y = -1e9f;
        for (Vector2 p : c.Positions()) y = std::max(y, p.y);
        return y;
    }
    void WinTheFirstFight() {
        LaunchToFirstFight();
        PassIntro();
        HPController& hp = *EnemiesSpawner::Instance->Enemies().front()->GetComponentInChildren<HPController>(true);
        hp.TakeDamage(static_cast<int>(hp.hpCount));
        ASSERT_TRUE(StepUntil([] { return ObjectAt("FightCanvas/WinWindow").activeSelf(); }, 12.0f));
    }
};

TEST_F(WinCelebrationTest, TheWindowOpensWithABurstThatRisesFallsAndGoesOnRealTime) {
    WinTheFirstFight();
    Confetti& c = Burst();
    EXPECT_EQ(c.Pieces(), c.count);
    const float start = Highest(c);

    StepSeconds(0.3f);
    const float risen = Highest(c);
    EXPECT_GT(risen, start + 200) << "the pieces fly up";
    StepSeconds(1.2f);
    EXPECT_LT(Highest(c), risen) << "and come down";
    EXPECT_EQ(Time::timeScale(), 1.0f);

    StepSeconds(c.seconds);
    EXPECT_EQ(c.Pieces(), 0) << "gone within its time";
    EXPECT_TRUE(ObjectAt("FightCanvas/WinWindow").activeSelf()) << "the window stays";

    // Shown again, it bursts again.
    ObjectAt("FightCanvas/WinWindow").SetActive(false);
    ObjectAt("FightCanvas/WinWindow").SetActive(true);
    EXPECT_EQ(c.Pieces(), c.count);
}

TEST_F(WinCelebrationTest, TheBurstLeavesTheGamesRandomNumbersAsTheyWere) {
    // The same fight to the same frame with the burst switched off: the game's random
    // state is the same.
    Random::State states[2];
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "with the burst" : "without");
        Random::InitState(99);
        ResetGameStatics();
        if (i == 1) {
            // The template's burst of no pieces.
            LaunchToFirstFight();
            Burst().count = 0;
            PassIntro();
        } else {
            LaunchToFirstFight();
            PassIntro();
        }
        HPController& hp = *EnemiesSpawner::Instance->Enemies().front()->GetComponentInChildren<HPController>(true);
        hp.TakeDamage(static_cast<int>(hp.hpCount));
        ASSERT_TRUE(StepUntil([] { return ObjectAt("FightCanvas/WinWindow").activeSelf(); }, 12.0f));
        EXPECT_EQ(Burst().Pieces(), i == 0 ? Burst().count : 0);
        StepSeconds(1.0f);
        states[i] = Random::GetState();
    }
    EXPECT_TRUE(std::equal(std::begin(states[0].s), std::end(states[0].s), std::begin(states[1].s)));
}

}  // namespace
}  // namespace pb::test
