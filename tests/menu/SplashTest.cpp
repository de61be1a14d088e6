// The splash: its 2 s of scaled time with the next scene loaded in the background and
// held, the first launch going straight into the first fight, and the designer-set scene
// on every later start.
#include "MenuTest.h"

#include "ui/CompanyLogo.h"

#include <gtest/gtest.h>

namespace pb {
namespace {

using test::ComponentAt;
using test::MenuTest;

class SplashTest : public MenuTest {
protected:
    // Steps until the splash has gone (or `maxFrames` passed); returns the scaled time at
    // the end of the frame in which the next scene arrived, or -1.
    float RunSplash(int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            Step();
            if (SceneManager::ActiveSceneName() != "Splash") return Time::time();
        }
        return -1;
    }
};

TEST_F(SplashTest, OpensTheFirstFightOnAFirstLaunchAndTheDesignersSceneOtherwise) {
    struct Case {
        const char* name;
        const char* save;  // nullptr: no save file (new install)
        const char* scene;
        const char* marker;
        const char* enemy;  // the enemy of the coming fight, "" when none was chosen
    };
    const Case cases[] = {
        {"new install", nullptr, "Ring", "RingArena", "Enemy_01"},
        // A file that still marks the first launch starts it over at level 1.
        {"first launch not finished", R"({"lvls": 2, "firstLaunch": true, "scores": 50})", "Ring", "RingArena",
         "Enemy_01"},
        {"later start", R"({"lvls": 2, "firstLaunch": false, "scores": 50})", "MainMenu", "Menu", ""},
        {"later start at level 1", R"({"lvls": 1, "firstLaunch": false})", "MainMenu", "Menu", ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Relaunch();
        std::filesystem::remove(data / "Save.json");
        if (k.save) WriteSave(k.save);
        SceneManager::LoadScene("Splash");
        ASSERT_EQ(SceneManager::ActiveSceneName(), "Splash");

        ASSERT_GT(RunSplash(200), 0) << "the splash never left";
        EXPECT_EQ(SceneManager::ActiveSceneName(), k.scene);
        EXPECT_TRUE(HasRoot(k.marker));
        EXPECT_EQ(SystemData::EnemyForTranslate, k.enemy);
        // The progress store and the catalogue came along.
        EXPECT_TRUE(SystemData::Instance);
        EXPECT_TRUE(LevelsController::Instance);
    }
}

TEST_F(SplashTest, WaitsTwoSecondsOfScaledTimeWithTheLoadHeld) {
    struct Case {
        float timeScale;
        int minFrames;  // unscaled frames of 1/60 s before the switch may happen
        int maxFrames;  // by then it must have happened
    };
    // 2 s of scaled time, give or take a frame for the count-down and the frame of the switch.
    const Case cases[] = {{1.0f, 119, 122}, {0.5f, 239, 242}, {2.0f, 59, 62}};
    WriteSave(R"({"lvls": 3, "firstLaunch": false})");
    for (const Case& k : cases) {
        SCOPED_TRACE("time scale " + std::to_string(k.timeScale));
        Relaunch();
        SceneManager::LoadScene("Splash");
        Time::SetTimeScale(k.timeScale);
        int frames = 0;
        while (SceneManager::ActiveSceneName() == "Splash" && frames < 400) {
            Step();
            ++frames;
        }
        EXPECT_GE(frames, k.minFrames);
        EXPECT_LE(frames, k.maxFrames);
        EXPECT_EQ(SceneManager::ActiveSceneName(), "MainMenu");
    }
}

TEST_F(SplashTest, StandsStillWhileTimeIsFrozen) {
    WriteSave(R"({"lvls": 3, "firstLaunch": false})");
    SceneManager::LoadScene("Splash");
    Time::SetTimeScale(0);
    Step(600);  // ten seconds of real time
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Splash");
    Time::SetTimeScale(1);
    EXPECT_GT(RunSplash(125), 0);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "MainMenu");
}

TEST_F(SplashTest, TheFirstLaunchEndsWithTheFirstIntroAndTheNextStartOpensTheMenu) {
    SceneManager::LoadScene("Splash");  // new install
    ASSERT_GT(RunSplash(200), 0);
    ASSERT_EQ(SceneManager::ActiveSceneName(), "Ring");
    EXPECT_TRUE(SystemData::GetFirstLaunch());

    // The intro runs to its end state (1 s of unscaled time) and starts the fight.
    for (int i = 0; i < 120 && Time::timeScale() == 0; ++i) Step();
    ASSERT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(SystemData::GetFirstLaunch());
    SystemData::Save();  // as every button that leaves a fight does

    Relaunch();
    SceneManager::LoadScene("Splash");
    ASSERT_GT(RunSplash(200), 0);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "MainMenu");
}

TEST_F(SplashTest, ASceneThatDoesNotExistLeavesTheSplashInPlace) {
    WriteSave(R"({"lvls": 3, "firstLaunch": false})");
    SceneManager::LoadScene("Splash");
    ComponentAt<CompanyLogo>("Logo").sceneName = "Nowhere";  // before its first frame
    LogCapture log;
    EXPECT_LT(RunSplash(200), 0);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Splash");
    EXPECT_GE(log.Count("Nowhere"), 1);
}

}  // namespace
}  // namespace pb
