// The emoji display over a bot: its first emoji, its show cycles with stored requests,
// the switch-off for good, the request on every display when the player loses, and the
// scene's list of displays.
#include "EmojiTest.h"

namespace pb::test {
namespace {

class EmojeSwitcherTest : public EmojiTest {};

TEST_F(EmojeSwitcherTest, FirstFrameShowsTheFirstEmojiWithoutACycle) {
    LoadBots({{{1, 0, 2}}});
    Step();
    EmojeSwitcher& d = Display(0);
    EXPECT_EQ(Shown(0), std::vector<int>{0});
    EXPECT_EQ(d.CurrentEmoje(), 0);
    EXPECT_FALSE(d.InShowCycle());
    // It stays until another emoji replaces it.
    StepSeconds(12);
    EXPECT_EQ(Shown(0), std::vector<int>{0});
    d.SetEmoje(0);
    EXPECT_FALSE(d.InShowCycle());
    EXPECT_EQ(Display(0).Hpbar(), Root("Emoje0").transform().Find("BarHolder/Bar")->GetComponent<Image>());
}

TEST_F(EmojeSwitcherTest, ShownEmojiStaysItsDrawnTimeAndRequestsWaitOutTheRest) {
    LoadBots({{{0, 0, 0}}});
    Step();
    EmojeSwitcher& d = Display(0);
    float show, rest;
    PeekCycle(show, rest);
    ASSERT_GE(show, 3.0f);
    ASSERT_LE(show, 5.0f);
    ASSERT_GE(rest, 2.0f);
    ASSERT_LE(rest, 3.0f);

    d.SetEmoje(1);  // the bot wanders
    EXPECT_EQ(Shown(0), std::vector<int>{1});
    EXPECT_TRUE(d.InShowCycle());

    StepSeconds(show - 0.05f);
    EXPECT_EQ(Shown(0), std::vector<int>{1});
    // Requests during the cycle are stored, the latest one only.
    d.SetEmoje(4);
    d.SetEmoje(6);
    EXPECT_EQ(Shown(0), std::vector<int>{1});
    EXPECT_EQ(d.StoredRequest(), 6);

    StepSeconds(0.1f);
    EXPECT_TRUE(Shown(0).empty());
    EXPECT_TRUE(d.InShowCycle());
    d.SetEmoje(5);
    EXPECT_TRUE(Shown(0).empty());

    StepSeconds(rest - 0.1f);
    EXPECT_TRUE(d.InShowCycle());
    StepSeconds(0.1f);
    EXPECT_FALSE(d.InShowCycle());
    // The stored request is not shown when the cycle ends...
    EXPECT_TRUE(Shown(0).empty());
    ASSERT_TRUE(d.HasStoredRequest());

    // ...but at the next request for another emoji, in place of it.
    d.SetEmoje(4);
    EXPECT_EQ(Shown(0), std::vector<int>{5});
    EXPECT_EQ(d.CurrentEmoje(), 5);
    EXPECT_FALSE(d.HasStoredRequest());
    EXPECT_TRUE(d.InShowCycle());
}

TEST_F(EmojeSwitcherTest, AskingForTheCurrentEmojiAgainDoesNothingAlsoOnceItIsHidden) {
    LoadBots({{{0, 0, 0}}});
    Step();
    EmojeSwitcher& d = Display(0);
    d.SetEmoje(1);
    StepSeconds(EmojeSwitcher::maxShowTime + EmojeSwitcher::maxRestTime + 0.1f);
    ASSERT_FALSE(d.InShowCycle());
    ASSERT_TRUE(Shown(0).empty());

    // A bot that keeps wandering shows its emoji once.
    d.SetEmoje(1);
    EXPECT_TRUE(Shown(0).empty());
    EXPECT_FALSE(d.InShowCycle());
    EXPECT_FALSE(d.HasStoredRequest());
    d.SetEmoje(4);  // it chases
    EXPECT_EQ(Shown(0), std::vector<int>{4});
}

TEST_F(EmojeSwitcherTest, DisableSwitchesTheDisplayOffForGoodAndLeavesTheBarAlone) {
    LoadBots({{{0, 0, 0}}});
    Step();
    EmojeSwitcher& d = Display(0);
    Image& bar = *d.Hpbar();
    d.SetEmoje(1);
    ASSERT_TRUE(d.InShowCycle());

    d.Disable();
    EXPECT_TRUE(d.IsDisabled());
    EXPECT_TRUE(Shown(0).empty());
    EXPECT_FALSE(d.InShowCycle());
    EXPECT_EQ(d.RunningRoutineCount(), 0);

    d.SetEmoje(4);
    EmojeSwitcher::SetEmojeAll(6);
    StepSeconds(10);
    d.SetEmoje(2);
    EXPECT_TRUE(Shown(0).empty());
    EXPECT_TRUE(bar.gameObject().activeInHierarchy());
    EXPECT_TRUE(bar.enabled());
    EXPECT_FLOAT_EQ(bar.GetFillAmount(), 0.75f);
}

TEST_F(EmojeSwitcherTest, PlayerLossReachesEveryDisplayThatCanStillShowIt) {
    LoadBots({{{-3, 0, 0}}, {{0, 0, 0}}, {{3, 0, 0}}});
    Step();
    // Display 0 never had a request; display 1 is in a show cycle; display 2's bot was hit.
    Display(1).SetEmoje(4);
    Display(2).Disable();
    Step(30);

    EmojeSwitcher::SetEmojeAll(6);
    EXPECT_EQ(Shown(0), std::vector<int>{6});
    EXPECT_EQ(Shown(1), std::vector<int>{4});
    EXPECT_EQ(Display(1).StoredRequest(), 6);
    EXPECT_TRUE(Shown(2).empty());

    // Display 1 shows the loss only at a later request for another emoji.
    StepSeconds(EmojeSwitcher::maxShowTime + EmojeSwitcher::maxRestTime);
    ASSERT_FALSE(Display(1).InShowCycle());
    EXPECT_TRUE(Shown(1).empty());
    Display(1).SetEmoje(1);
    EXPECT_EQ(Shown(1), std::vector<int>{6});
    EXPECT_TRUE(Shown(2).empty());
}

TEST_F(EmojeSwitcherTest, SceneListHoldsTheDisplaysOfTheCurrentSceneInFirstFrameOrder) {
    LoadBots({{{0, 0, 0}}, {{2, 0, 0}}});
    Step();
    ASSERT_EQ(EmojeSwitcher::emojeSwitchers.size(), 2u);
    EXPECT_EQ(EmojeSwitcher::emojeSwitchers[0].Get(), &Display(0));
    EXPECT_EQ(EmojeSwitcher::emojeSwitchers[1].Get(), &Display(1));

    // The next scene's displays replace them when they are created.
    LoadBots({{{5, 0, 0}}});
    EXPECT_TRUE(EmojeSwitcher::emojeSwitchers.empty());
    Step();
    ASSERT_EQ(EmojeSwitcher::emojeSwitchers.size(), 1u);
    EXPECT_EQ(EmojeSwitcher::emojeSwitchers[0].Get(), &Display(0));
    EmojeSwitcher::SetEmojeAll(6);
    EXPECT_EQ(Shown(0), std::vector<int>{6});
}

}  // namespace
}  // namespace pb::test
