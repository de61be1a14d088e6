// The gesture hint of the first level: drag and tap pictures 5 s each, three cycles, then
// the overlay hides itself; the timers follow scaled time.
#include "FlowTest.h"

namespace pb::test {
namespace {

class TutorialTest : public FlowTest {
protected:
    static constexpr const char* kTutorial = "FightCanvas/HUD/Tutorial";
    static constexpr const char* kDrag = "FightCanvas/HUD/Tutorial/Drag";
    static constexpr const char* kTap = "FightCanvas/HUD/Tutorial/Tap";
};

TEST_F(TutorialTest, ThreeDragTapCyclesThenHidden) {
    LoadFight(1, 0);
    ASSERT_TRUE(Shown(kTutorial));
    // The middle of each 5 s picture of the three cycles.
    for (int cycle = 1; cycle <= 3; ++cycle) {
        StepSeconds(cycle == 1 ? 2.5f : 5.0f);
        EXPECT_TRUE(Shown(kDrag)) << "cycle " << cycle;
        EXPECT_FALSE(Shown(kTap)) << "cycle " << cycle;
        EXPECT_EQ(ComponentAt<Tutorial>(kTutorial).Count(), cycle);
        StepSeconds(5.0f);
        EXPECT_FALSE(Shown(kDrag)) << "cycle " << cycle;
        EXPECT_TRUE(Shown(kTap)) << "cycle " << cycle;
        EXPECT_TRUE(Shown(kTutorial));
    }
    StepSeconds(5.0f);
    EXPECT_FALSE(Shown(kTutorial)) << "after 30 s the overlay is gone";
    EXPECT_FALSE(Shown(kDrag));
    EXPECT_FALSE(Shown(kTap));
    EXPECT_EQ(ComponentAt<Tutorial>(kTutorial).Count(), 3);

    // Shown again later, it hides itself at once.
    ObjectAt(kTutorial).SetActive(true);
    EXPECT_FALSE(Shown(kTutorial));
}

TEST_F(TutorialTest, TheTimersStandStillWhileTimeIsFrozen) {
    LoadFight(1, 0);
    Time::SetTimeScale(0);
    StepSeconds(20);
    EXPECT_TRUE(Shown(kDrag));
    EXPECT_FALSE(Shown(kTap));
    Time::SetTimeScale(1);
    StepSeconds(5.5f);
    EXPECT_TRUE(Shown(kTap));
}

TEST_F(TutorialTest, HidingMidCycleAndShowingAgainStartsTheNextCycle) {
    LoadFight(1, 0);
    StepSeconds(7.5f);  // the tap picture of the first cycle
    ASSERT_TRUE(Shown(kTap));
    ObjectAt(kTutorial).SetActive(false);
    ObjectAt(kTutorial).SetActive(true);
    EXPECT_EQ(ComponentAt<Tutorial>(kTutorial).Count(), 2);
    EXPECT_TRUE(Shown(kDrag));
    EXPECT_FALSE(Shown(kTap)) << "one picture at a time";
}

}  // namespace
}  // namespace pb::test
