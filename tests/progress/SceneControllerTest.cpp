// The fight controller. Its death flags: every SetWin() is one enemy death, however many
// arrive before they are consumed; a new fight starts with the flags down. The end of a
// fight: counting enemy deaths against the level's bots, the win and the loss with their
// windows 2.5 s later, the coin award and the level raise, and the three ways out of a fight
// (restart, next, back to the city), each saving first.
#include "flow/FlowTest.h"

#include "platform/assets/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

#include <climits>
#include <filesystem>

namespace pb::test {
namespace {

// ------------------------------------------------------------------ the death flags

class SceneControllerTest : public FlowTest {};

// The rows pin down how the two ways of reporting a win combine. SetWin() adds one to a count,
// while writing isWin by hand adds nothing when calls were counted as well: two calls plus the raw
// flag give 2 deaths, not 3. The raw flag alone still counts as 1.
TEST_F(SceneControllerTest, CountsEveryReportedDeathOnce) {
    struct Case {
        const char* what;
        int setWins;
        bool rawFlag;  // isWin written directly
        int deaths;
    };
    const Case cases[] = {
        {"none", 0, false, 0},
        {"one", 1, false, 1},
        {"three before one look", 3, false, 3},
        {"a flag written directly", 0, true, 1},
        {"a flag written directly beside two calls", 2, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < c.setWins; ++i) SceneController::SetWin();
        if (c.rawFlag) SceneController::isWin = true;
        // The flag has to be looked at before TakeWinReports(), because taking the reports also
        // lowers it. The second take returning 0 shows that the count went down together with the
        // flag.
        EXPECT_EQ(SceneController::isWin, c.deaths > 0);
        EXPECT_EQ(SceneController::TakeWinReports(), c.deaths);
        EXPECT_FALSE(SceneController::isWin);
        EXPECT_EQ(SceneController::TakeWinReports(), 0) << "consumed once";
    }
}

// The flags are static, so they outlive a scene load. They are raised before the load here to show
// that it is the controller's first frame that lowers them.
TEST_F(SceneControllerTest, PublishesItselfAndStartsEachFightWithTheFlagsDown) {
    SceneController::SetWin();
    SceneController::SetLose();
    LoadSceneText(R"({"objects": [{"name": "Fight", "components": [{"type": "SceneController"}]}]})");
    auto& controller = ComponentAt<SceneController>("Fight");
    EXPECT_EQ(SceneController::Instance.Get(), &controller);
    EXPECT_TRUE(SceneController::isLose) << "cleared by the first frame, not before";
    Step();
    EXPECT_FALSE(SceneController::isLose);
    EXPECT_FALSE(SceneController::isWin);
    EXPECT_EQ(SceneController::TakeWinReports(), 0) << "earlier reports are gone with the flag";

    SceneController::SetLose();
    EXPECT_TRUE(SceneController::isLose);
    // A step runs between the destroy call and the look at Instance, so the test makes no promise
    // about Instance in the moments before that frame.
    Object::Destroy(ObjectAt("Fight"));
    Step();
    EXPECT_EQ(SceneController::Instance.Get(), nullptr) << "cleared by its destroy hook";
}

// ------------------------------------------------------------------ the end of a fight

class SceneControllerFlowTest : public FlowTest {};

TEST_F(SceneControllerFlowTest, TheFirstFrameFillsCaptionsAndBalances) {
    // The arguments of StartFight are the level, the coin balance, then the number of bots and the
    // fight scene where a test needs them. It also runs the controller's first frame, so the
    // captions can be read straight away.
    StartFight(3, 250);
    EXPECT_EQ(TextOf("FightCanvas/HUD/Level"), "LEVEL 3");
    EXPECT_EQ(TextOf("FightCanvas/HUD/Coins"), "250");
    EXPECT_EQ(TextOf("FightCanvas/WinWindow/Level"), "LEVEL 3");
    EXPECT_EQ(TextOf("FightCanvas/LoseWindow/Level"), "LEVEL 3");
    EXPECT_EQ(TextOf("FightCanvas/WinWindow/Coins"), "250");
    EXPECT_EQ(TextOf("FightCanvas/Coins2"), "250");
    EXPECT_EQ(Controller().Points(), 250);
    EXPECT_EQ(SceneController::Instance.Get(), &Controller());
}

TEST_F(SceneControllerFlowTest, ReportsBeforeTheFirstFrameAreDropped) {
    // LoadFight stops short of the first frame, which leaves room to report deaths before it. With
    // StartFight the same reports would count as part of the fight.
    LoadFight(3, 250);
    SceneController::SetWin();
    SceneController::SetLose();
    Step();
    // The second frame gives a report that wrongly survived the first one a chance to be counted,
    // so the checks below would notice it.
    Step();
    EXPECT_FALSE(Controller().IsGameOver());
    EXPECT_EQ(Controller().LoseCount(), 0);
}

TEST_F(SceneControllerFlowTest, EveryEnemyDeathCountsOnceAndTheLastDecides) {
    // Deaths per frame for a fight with three bots; the fight is decided in the frame
    // that brings the count to three, however the deaths are spread.
    const struct {
        std::vector<int> deathsPerFrame;
        // For {1, 0, 2} the count runs 1, 1, 3, so index 2 decides; for {2, 0, 0, 1} it runs 2, 2,
        // 2, 3, so index 3 does.
        int decidedInFrame;  // index into deathsPerFrame
    } cases[] = {
        {{1, 1, 1}, 2},
        {{1, 0, 2}, 2},
        {{3}, 0},
        {{2, 0, 0, 1}, 3},
    };
    for (const auto& c : cases) {
        StartFight(3, 100, 3);
        for (size_t f = 0; f < c.deathsPerFrame.size(); ++f) {
            for (int i = 0; i < c.deathsPerFrame[f]; ++i) SceneController::SetWin();
            Step();
            // Checked after each frame, so it fails both when the fight ends too early and when a
            // decided fight stops being over. The frame without deaths must leave the state as it
            // was.
            EXPECT_EQ(Controller().IsGameOver(), static_cast<int>(f) >= c.decidedInFrame) << "frame " << f;
        }
        // LoseCount() counts dead enemies, not defeats of the player. It is exactly 3 in each
        // case, so nothing is carried over from the fight before.
        EXPECT_EQ(Controller().LoseCount(), 3);
        EXPECT_EQ(SystemData::GetTotalLvl(), 4) << "raised exactly once";
        EXPECT_FALSE(Shown("FightCanvas/Hint")) << "the first death switches the hint off";
    }
}

TEST_F(SceneControllerFlowTest, TheFirstDeathSwitchesTheHintOffButDoesNotDecide) {
    StartFight(3, 100, 3);
    ASSERT_TRUE(Shown("FightCanvas/Hint"));
    SceneController::SetWin();
    Step();
    EXPECT_FALSE(Shown("FightCanvas/Hint"));
    EXPECT_FALSE(Controller().IsGameOver());
    EXPECT_TRUE(Shown("FightCanvas/HUD"));
    EXPECT_TRUE(Shown("Arena"));
    EXPECT_TRUE(analytics->Finished().empty());
}

// The award is worked out from the level that was fought, not the raised one: 123 * 1.04 * 1.04 =
// 133.04, cut to 133, and 100 + 133 = 233. Level and balance change in memory at the moment of the
// win, while the window and the save come later.
TEST_F(SceneControllerFlowTest, AWinAwardsTheCoinsOfTheLevelAndOpensTheWinWindowLater) {
    StartFight(3, 100);
    WinFight();
    // Coins of level 3 (before the raise): 123 grown twice by 4 %.
    EXPECT_EQ(Controller().TakedCoins(), 133);
    EXPECT_EQ(Controller().Points(), 233);
    EXPECT_EQ(SystemData::GetScores(), 233);
    EXPECT_EQ(SystemData::GetTotalLvl(), 4);
    EXPECT_EQ(Saved().lvls, 3) << "nothing is saved until a button leaves the fight";
    ASSERT_EQ(analytics->Finished().size(), 1u);
    EXPECT_EQ(analytics->Finished()[0], std::make_pair(true, 133.0f));
    EXPECT_FALSE(Shown("FightCanvas/HUD"));
    EXPECT_FALSE(Shown("Arena"));
    EXPECT_FALSE(Shown("Canvas"));
    EXPECT_FALSE(Shown("FightCanvas/Hint"));

    // The two steps add up to 2.6 s and straddle the 2.5 s delay, so the window is caught both
    // still closed and just opened.
    StepSeconds(2.4f);
    EXPECT_FALSE(Shown("FightCanvas/WinWindow"));
    StepSeconds(0.2f);
    EXPECT_TRUE(Shown("FightCanvas/WinWindow"));
    EXPECT_FALSE(Shown("FightCanvas/LoseWindow"));
    EXPECT_EQ(TextOf("FightCanvas/WinWindow/Coins"), "100") << "the balance before the award";
}

TEST_F(SceneControllerFlowTest, TheWindowDelayIsScaledTime) {
    StartFight(3, 100);
    WinFight();
    // Five seconds at scale 0 is twice the delay, so a timer on unscaled time would have opened
    // the window by now. After the scale returns to 1 the full delay still has to pass.
    Time::SetTimeScale(0);
    StepSeconds(5);
    EXPECT_FALSE(Shown("FightCanvas/WinWindow"));
    Time::SetTimeScale(1);
    StepSeconds(2.6f);
    EXPECT_TRUE(Shown("FightCanvas/WinWindow"));
}

TEST_F(SceneControllerFlowTest, TheWinWindowCountsTheCoinsUp) {
    StartFight(3, 100);
    WinFight();
    StepSeconds(2.6f);
    // The window opens showing the old balance, and the count up begins with this call. It runs
    // from 100 to 233 and is done 1.3 s later; the bounds at 0.6 s are loose so that the exact
    // pace of the frames does not matter.
    Controller().IncreaceScore();
    StepSeconds(0.6f);
    const int halfway = std::stoi(TextOf("FightCanvas/WinWindow/Coins"));
    EXPECT_GT(halfway, 140);
    EXPECT_LT(halfway, 200);
    StepSeconds(0.7f);
    EXPECT_EQ(TextOf("FightCanvas/WinWindow/Coins"), "233");
}

// Award, balance and level are each held at INT_MAX instead of wrapping round to a negative
// number. The fourth row reaches the limit exactly, and the last stays below it: INT_MAX - 200 +
// 133 = INT_MAX - 67.
TEST_F(SceneControllerFlowTest, AWinNearTheIntLimitsHoldsEveryTotalAtTheLimit) {
    const struct {
        int level;
        int coins;
        int award;   // coins of the level
        int points;  // the balance after the award
        int next;    // the level after the raise
    } cases[] = {
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        {INT_MAX, 0, INT_MAX, INT_MAX, INT_MAX},
        {1, INT_MAX, 123, INT_MAX, 2},
        {1, INT_MAX - 123, 123, INT_MAX, 2},
        {3, INT_MAX - 200, 133, INT_MAX - 67, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", coins " + std::to_string(c.coins));
        StartFight(c.level, c.coins);
        WinFight();
        EXPECT_EQ(Controller().TakedCoins(), c.award);
        EXPECT_EQ(Controller().Points(), c.points);
        EXPECT_EQ(SystemData::GetScores(), c.points);
        EXPECT_EQ(SystemData::GetTotalLvl(), c.next);
        StepSeconds(2.6f);
        ASSERT_TRUE(Shown("FightCanvas/WinWindow"));
        EXPECT_EQ(TextOf("FightCanvas/WinWindow/Coins"), std::to_string(c.coins)) << "the balance before the award";
        Controller().IncreaceScore();
        StepSeconds(1.3f);
        // Counted up in floats: the end is the float nearest the balance, held to the int range.
        const long long shown = std::stoll(TextOf("FightCanvas/WinWindow/Coins"));
        // Just below 2^31 neighbouring floats are 128 apart, and INT_MAX itself rounds up to
        // 2147483648, one more than an int holds, hence the upper bound. In the last row the
        // balance 2147483580 shows as 2147483520, 60 too low, which the slack of 128 allows. The
        // text is read as a long long so that a value past the int range fails this check instead
        // of throwing.
        EXPECT_LE(shown, INT_MAX);
        EXPECT_GE(shown, c.points - 128);
    }
}

TEST_F(SceneControllerFlowTest, ALossOpensTheLoseWindowAndChangesNoProgress) {
    StartFight(5, 100, 2);
    // One of the two bots dies first, to show that a kill in a lost fight earns no coins and
    // raises no level.
    SceneController::SetWin();
    Step();
    SceneController::SetLose();
    // The player's death arrives in the same frame as the lose flag, and the analytics must still
    // hold a single finished event.
    PlayerController::Die();
    Step();
    EXPECT_TRUE(Controller().IsGameOver());
    EXPECT_EQ(SystemData::GetTotalLvl(), 5);
    EXPECT_EQ(SystemData::GetScores(), 100);
    EXPECT_EQ(Controller().TakedCoins(), 0);
    ASSERT_EQ(analytics->Finished().size(), 1u);
    EXPECT_EQ(analytics->Finished()[0], std::make_pair(false, 0.0f));
    EXPECT_FALSE(Shown("FightCanvas/HUD"));
    EXPECT_FALSE(Shown("Arena"));
    EXPECT_FALSE(Shown("FightCanvas/Hint"));

    StepSeconds(2.4f);
    EXPECT_FALSE(Shown("FightCanvas/LoseWindow"));
    StepSeconds(0.2f);
    EXPECT_TRUE(Shown("FightCanvas/LoseWindow"));
    EXPECT_FALSE(Shown("FightCanvas/WinWindow"));
}

TEST_F(SceneControllerFlowTest, AKillVolumeWritingTheFlagDirectlyLosesTheFight) {
    StartFight(5, 100);
    // The flag is written without SetLose() and without a player death, so the controller must
    // decide the loss from isLose alone.
    SceneController::isLose = true;
    Step();
    EXPECT_TRUE(Controller().IsGameOver());
    StepSeconds(2.6f);
    EXPECT_TRUE(Shown("FightCanvas/LoseWindow"));
}

TEST_F(SceneControllerFlowTest, AWinAndALossInOneFrameLeaveTheWinStanding) {
    StartFight(3, 100);
    // With one bot in this fight, a single report is enough to win, so both outcomes are due in
    // the same frame. The win is the one that counts, and the loss must not add a second analytics
    // event or open its window.
    SceneController::SetWin();
    SceneController::SetLose();
    Step();
    EXPECT_EQ(SystemData::GetTotalLvl(), 4);
    ASSERT_EQ(analytics->Finished().size(), 1u);
    EXPECT_TRUE(analytics->Finished()[0].first);
    StepSeconds(2.6f);
    EXPECT_TRUE(Shown("FightCanvas/WinWindow"));
    EXPECT_FALSE(Shown("FightCanvas/LoseWindow"));
}

TEST_F(SceneControllerFlowTest, ReportsAfterTheDecisionAreIgnored) {
    const struct {
        bool winFirst;
    } cases[] = {{true}, {false}};
    for (const auto& c : cases) {
        // The recorded events carry over from one fight to the next, so they are emptied to let
        // the count of 1 below refer to this case alone.
        analytics->events.clear();
        StartFight(3, 100, 2);
        if (c.winFirst) {
            SceneController::SetWin();
            SceneController::SetWin();
        } else {
            SceneController::SetLose();
        }
        Step();
        // Level and balance are remembered after the decision, since they differ by case: 4 and
        // 233 after the win, 3 and 100 after the loss. The late reports must leave either pair
        // alone.
        const int level = SystemData::GetTotalLvl();
        const int coins = SystemData::GetScores();
        SceneController::SetWin();
        SceneController::SetLose();
        Step();
        StepSeconds(2.6f);
        EXPECT_EQ(SystemData::GetTotalLvl(), level);
        EXPECT_EQ(SystemData::GetScores(), coins);
        EXPECT_EQ(analytics->Finished().size(), 1u);
        EXPECT_EQ(Shown("FightCanvas/WinWindow"), c.winFirst);
        EXPECT_EQ(Shown("FightCanvas/LoseWindow"), !c.winFirst);
    }
}

TEST_F(SceneControllerFlowTest, ActivateRunsTimeAndEndsTheFirstLaunch) {
    StartFight(1, 0);
    // Both states are set to the opposite of what Activate() should leave behind, so neither check
    // can pass by default.
    SystemData::saveDataToFile.firstLaunch = true;
    Time::SetTimeScale(0);
    Controller().Activate();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(SystemData::GetFirstLaunch());
}

TEST_F(SceneControllerFlowTest, RestartPlaysTheSameLevelAgainAndSaves) {
    const struct {
        bool won;
        int levelAfter;
        int coinsAfter;
    } cases[] = {
        {true, 3, 233},   // the raised level is taken back, the coins stay
        {false, 3, 100},
    };
    for (const auto& c : cases) {
        StartFight(3, 100);
        if (c.won) {
            WinFight();
        } else {
            SceneController::SetLose();
            Step();
        }
        // Kept for comparing addresses. RestartClick() loads the scene again, so the pointer must
        // not be followed after that call.
        SceneController* before = &Controller();
        before->RestartClick();
        EXPECT_EQ(SystemData::GetTotalLvl(), c.levelAfter);
        EXPECT_EQ(SystemData::GetScores(), c.coinsAfter);
        EXPECT_EQ(Saved().lvls, c.levelAfter);
        EXPECT_EQ(Saved().scores, c.coinsAfter);
        EXPECT_EQ(SceneManager::ActiveSceneName(), "Parking");
        ASSERT_NE(FindObject("FightCanvas"), nullptr);
        EXPECT_NE(&Controller(), before) << "the scene was loaded again";
    }
}

TEST_F(SceneControllerFlowTest, NextGoesToTheMenuOrStraightToTheNextFight) {
    const struct {
        bool skipMenuScene;
        const char* marker;
        const char* scene;
    } cases[] = {
        {false, "MenuMarker", "MainMenu"},
        {true, "RingMarker", "Ring"},  // level 2 of the catalogue is fought in "Ring"
    };
    for (const auto& c : cases) {
        StartFight(1, 0);
        // This switch sends NextClick() past the menu. The win raises level 1 to 2 first, so the
        // scene loaded is the one for level 2.
        SystemData::Instance->skipMenuScene = c.skipMenuScene;
        WinFight();
        Controller().NextClick();
        EXPECT_EQ(SceneManager::ActiveSceneName(), c.scene);
        EXPECT_NE(FindObject(c.marker), nullptr);
        EXPECT_EQ(Saved().lvls, 2);
        EXPECT_EQ(Saved().scores, 123);
    }
}

// NextClick() moves the target on when killObj is set and the name of the fight's scene occurs in
// the target's name. It then lowers killObj and raises canAnimate. If either condition fails, all
// three values stay as they were.
TEST_F(SceneControllerFlowTest, NextCompletesTheQuestLocationOfThisFight) {
    const struct {
        const char* fightScene;
        const char* target;
        bool killObj;
        const char* targetAfter;
        bool killObjAfter;
        bool canAnimateAfter;
    } cases[] = {
        {"SwimmingPool", "SwimmingPool", true, "Ring", false, true},
        {"SwimmingPool", "SwimmingPool2", true, "Basketball2", false, true},  // a substring matches
        {"LongRoad", "Ring", true, "Ring", true, false},                      // not this location
        {"SwimmingPool", "SwimmingPool", false, "SwimmingPool", false, false}, // not from a portal
    };
    for (const auto& c : cases) {
        StartFight(1, 0, 1, c.fightScene);
        SystemData::saveDataToFile.sceneName = c.target;
        SystemData::killObj = c.killObj;
        // A static that the first row leaves true, so it is lowered again for each case.
        SystemData::canAnimate = false;
        WinFight();
        Controller().NextClick();
        EXPECT_EQ(SystemData::GetSceneName(), c.targetAfter) << c.fightScene << " " << c.target;
        EXPECT_EQ(Saved().sceneName, c.targetAfter);
        EXPECT_EQ(SystemData::killObj, c.killObjAfter);
        EXPECT_EQ(SystemData::canAnimate, c.canAnimateAfter);
    }
}

// The limit applies to the level after the raise: winning level 19 gives 20 and draws nothing,
// winning level 20 gives 21 and draws.
TEST_F(SceneControllerFlowTest, NextDrawsARandomLevelOnlyAboveTwenty) {
    const struct {
        int level;  // before the win
        bool draws;
    } cases[] = {{19, false}, {20, true}, {25, true}};
    for (const auto& c : cases) {
        Random::InitState(7);
        StartFight(c.level, 0);
        SystemData::RandomLevelIndex(-5);  // a value no draw gives
        WinFight();
        Controller().NextClick();
        if (c.draws) {
            EXPECT_GE(SystemData::RandomLevelIndex(), 0) << "level " << c.level;
            // The draw gives 0, 1 or 2. The same index must reach the save, so that a later load
            // picks the same level.
            EXPECT_LT(SystemData::RandomLevelIndex(), 3);
            EXPECT_EQ(Saved().randomLevelIndex, SystemData::RandomLevelIndex());
        } else {
            EXPECT_EQ(SystemData::RandomLevelIndex(), -5) << "level " << c.level;
        }
        EXPECT_EQ(SceneManager::ActiveSceneName(), "MainMenu");
    }
}

TEST_F(SceneControllerFlowTest, BackToCityMovesTheTargetOnAndSaves) {
    std::vector<std::string> lines;
    // The listener holds a reference to lines, so it has to be removed before lines goes out of
    // scope. It is taken off right after the one call whose log matters.
    const int listener = Log::AddListener([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::Info) lines.emplace_back(line);
    });
    StartFight(4, 50);
    SystemData::saveDataToFile.sceneName = "Stadium";
    // Unlike NextClick(), BackToCity() moves the target on even with killObj down and without a
    // win: Stadium becomes Kitchen.
    SystemData::killObj = false;
    Controller().BackToCity();
    Log::RemoveListener(listener);
    EXPECT_EQ(SystemData::GetSceneName(), "Kitchen");
    EXPECT_EQ(Saved().sceneName, "Kitchen");
    EXPECT_EQ(Saved().lvls, 4);
    // There is no city map among these scenes: the player lands in the main menu.
    EXPECT_EQ(SceneManager::ActiveSceneName(), "MainMenu");
    bool told = false;
    for (const std::string& l : lines) told = told || l.find("City") != std::string::npos;
    EXPECT_TRUE(told) << "the log says why the city was not loaded";
}

// The same fixtures with a city map scene added, in a temporary assets folder.
struct CityAssets {
    // The assets member is declared further down but is built before this body runs, so its path
    // can be used here. The temporary stream closes at the end of its statement, which puts
    // City.json on disk before a scene is loaded.
    CityAssets() {
        std::filesystem::copy(FixturePath("../flow/fixtures"), assets.path(), std::filesystem::copy_options::recursive);
        std::ofstream(assets / "scenes/City.json") << R"({ "objects": [ { "name": "CityMarker" } ] })";
    }
    TempDir assets;
};

// The order of the bases matters. CityAssets is built first, so the folder exists when its path is
// handed to FlowTest, and it is destroyed last, so the folder outlives the fixture that reads from
// it.
class SceneControllerWithCityTest : private CityAssets, public FlowTest {
protected:
    SceneControllerWithCityTest() : CityAssets(), FlowTest(assets.path().string()) {}
};

TEST_F(SceneControllerWithCityTest, BackToCityLoadsTheCity) {
    StartFight(4, 50);
    // Basketball2 is the last location, so moving on wraps round to Parking. With City.json
    // present the same call ends in the city instead of falling back to the main menu.
    SystemData::saveDataToFile.sceneName = "Basketball2";
    Controller().BackToCity();
    EXPECT_EQ(SystemData::GetSceneName(), "Parking") << "from the last location back to the first";
    EXPECT_EQ(Saved().sceneName, "Parking");
    EXPECT_EQ(SceneManager::ActiveSceneName(), "City");
    EXPECT_NE(FindObject("CityMarker"), nullptr);
}

}  // namespace
}  // namespace pb::test
