// The main menu: its coin and level labels, and play loading the current level's fight
// and reporting exactly one level start.
#include "MenuTest.h"

#include "platform/input/InputInjector.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "ui/MenuController.h"

#include <gtest/gtest.h>

#include <climits>

namespace pb {
namespace {

using CustomAnalytics::AnalyticsManager;
using test::ComponentAt;
using test::MenuTest;
using test::RecordingAnalytics;

class MenuControllerTest : public MenuTest {
protected:
    // The start scene's persistent objects, then the menu, as a later start gets there.
    void OpenMenu(int lvls, int scores) {
        WriteSave(R"({"firstLaunch": false, "lvls": )" + std::to_string(lvls) + R"(, "scores": )" +
                  std::to_string(scores) + "}");
        SceneManager::LoadScene("Splash");
        SceneManager::LoadScene("MainMenu");
        ASSERT_EQ(SceneManager::ActiveSceneName(), "MainMenu");
    }
    void TapPlay() {
        InputInjector::Press(0, {300, 300});
        Step();
        InputInjector::Release(0);
        Step();
    }
};

TEST_F(MenuControllerTest, TheLabelsShowTheBalanceAndTheLevel) {
    struct Case {
        int lvls;
        int scores;
        const char* coins;
        const char* level;
    };
    const Case cases[] = {
        {1, 0, "0", "Level 1"},
        {5, 1234, "1234", "Level 5"},
        // An edited save's debt or level below 1 is not shown: those fields start over.
        {21, -40, "0", "Level 21"},
        {-5, 300, "300", "Level 1"},
        {0, 300, "300", "Level 1"},
        {INT_MAX, INT_MAX, "2147483647", "Level 2147483647"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE("lvls " + std::to_string(k.lvls));
        Relaunch();
        OpenMenu(k.lvls, k.scores);
        EXPECT_EQ(ComponentAt<Text>("Canvas/Coins").text, k.coins);
        EXPECT_EQ(ComponentAt<Text>("Canvas/Level").text, k.level);
        EXPECT_EQ(MenuController::Instance.Get(), &ComponentAt<MenuController>("Menu"));
    }
}

TEST_F(MenuControllerTest, ThePurchaseUpdateShowsTheNewBalanceOnly) {
    OpenMenu(4, 500);
    SystemData::AddScores(-115);
    SystemData::IncreaseLvl();
    EXPECT_EQ(ComponentAt<Text>("Canvas/Coins").text, "500");  // labels are not live
    MenuController::Instance->UpdateCoinsText();
    EXPECT_EQ(ComponentAt<Text>("Canvas/Coins").text, "385");
    EXPECT_EQ(ComponentAt<Text>("Canvas/Level").text, "Level 4");
}

TEST_F(MenuControllerTest, PlayLoadsTheCurrentLevelsFightAndWritesOneStartedLine) {
    struct Case {
        int lvls;
        const char* scene;
        const char* marker;
        const char* enemy;
    };
    const Case cases[] = {
        {1, "Ring", "RingArena", "Enemy_01"},
        {2, "Stadium", "StadiumArena", "Enemy_02"},
        {5, "Ring", "RingArena", "Enemy_01"},  // the two levels again and again
        {22, "Stadium", "StadiumArena", "Enemy_02"},  // above 20: the saved draw (index 1)
    };
    for (const Case& k : cases) {
        SCOPED_TRACE("lvls " + std::to_string(k.lvls));
        Relaunch();
        std::filesystem::remove(data / "analytics.jsonl");
        AnalyticsManager::SetBackend(nullptr);
        OpenMenu(k.lvls, 10);
        SystemData::RandomLevelIndex(1);

        TapPlay();
        EXPECT_EQ(SceneManager::ActiveSceneName(), k.scene);
        EXPECT_TRUE(HasRoot(k.marker));
        EXPECT_EQ(SystemData::EnemyForTranslate, k.enemy);
        EXPECT_EQ(SystemData::GetTotalLvl(), k.lvls);  // playing does not change the level

        const auto lines = AnalyticsLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0]["event"], "gameStarted");
        EXPECT_EQ(lines[0]["levelName"], "Level " + std::to_string(k.lvls));
        EXPECT_EQ(lines[0]["seq"], 1);
        Step(5);
        EXPECT_EQ(AnalyticsLines().size(), 1u);
    }
}

TEST_F(MenuControllerTest, TheStartIsReportedAfterTheLoadWasRequested) {
    auto recorder = std::make_shared<RecordingAnalytics>();
    AnalyticsManager::SetBackend(recorder);
    OpenMenu(5, 0);
    // Outside a frame a load happens at once, so the active scene at the report shows
    // whether the load came first.
    MenuController::Instance->Play_Click();
    ASSERT_EQ(recorder->events.size(), 1u);
    EXPECT_EQ(recorder->events[0].name, "started");
    EXPECT_EQ(recorder->events[0].levelName, "Level 5");
    EXPECT_EQ(recorder->events[0].activeScene, "Ring");
}

TEST_F(MenuControllerTest, TwoPressesBeforeTheSceneChangesReportOneStart) {
    auto recorder = std::make_shared<RecordingAnalytics>();
    AnalyticsManager::SetBackend(recorder);
    OpenMenu(2, 0);
    // The play button bound twice: both calls arrive in the same frame.
    Button& play = ComponentAt<Button>("Canvas/Play");
    play.onClick.calls.push_back(play.onClick.calls.front());
    TapPlay();
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Stadium");
    ASSERT_EQ(recorder->events.size(), 1u);
    EXPECT_EQ(recorder->events[0].levelName, "Level 2");
}

TEST_F(MenuControllerTest, APressAfterAFailedLoadIsHeardAgain) {
    auto recorder = std::make_shared<RecordingAnalytics>();
    AnalyticsManager::SetBackend(recorder);
    OpenMenu(1, 0);
    // The catalogue's first level points at a scene this fixture does not have.
    auto broken = std::make_shared<LevelsSettings>(*LevelsController::Instance->levelsSettings);
    broken->levels[0].location = 0;  // "Parking"
    LevelsController::Instance->levelsSettings.data = broken;
    LogCapture log;
    TapPlay();
    EXPECT_EQ(SceneManager::ActiveSceneName(), "MainMenu");
    EXPECT_GE(log.Count("Parking"), 1);
    TapPlay();
    EXPECT_EQ(recorder->events.size(), 2u);  // each press reported its start
}

}  // namespace
}  // namespace pb
