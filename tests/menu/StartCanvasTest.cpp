// The level intro: time frozen and the fight canvas hidden while the intro animation
// plays, then, at "EndState", the canvas shown, the fight controller started and time
// running again.
#include "MenuTest.h"

#include "platform/animation/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/StartCanvas.h"

#include <gtest/gtest.h>

namespace pb {
namespace {

using test::ComponentAt;
using test::MenuTest;
using test::ObjectAt;

// A fight scene: the intro with the given animator controller ("" for no animator), and
// the fight canvas (active or not in the data) with its controller and a level caption.
std::string IntroScene(const std::string& controller, bool canvasActive, bool withSceneController = true) {
    const std::string animator =
        controller.empty() ? "" : R"({"type": "Animator", "updateMode": "UnscaledTime", "controller": ")" + controller + R"("},)";
    const std::string sceneController =
        withSceneController ? R"(, {"type": "SceneController", "levelname1": "FightCanvas/Caption"})" : "";
    return R"({"objects": [
        {"name": "Intro", "components": [ )" + animator + R"(
            {"type": "StartCanvas", "canvas": "FightCanvas", "playerImg": "Intro/PlayerImg", "enemyImg": "Intro/EnemyImg"} ],
         "children": [ {"name": "PlayerImg", "components": [ {"type": "Image"} ]},
                       {"name": "EnemyImg", "components": [ {"type": "Image"} ]} ]},
        {"name": "FightCanvas", "active": )" + std::string(canvasActive ? "true" : "false") + R"(,
         "components": [ {"type": "Canvas"})" + sceneController + R"( ],
         "children": [ {"name": "Caption", "components": [ {"type": "Text", "text": "-"} ]} ]}
    ]})";
}

class StartCanvasTest : public MenuTest {
protected:
    StartCanvasTest() {
        SystemData::saveDataToFile.lvls = 3;
        SystemData::saveDataToFile.firstLaunch = true;
    }
    bool Frozen() { return Time::timeScale() == 0; }
};

TEST_F(StartCanvasTest, TheIntroFreezesTimeUntilEndStateThenStartsTheFight) {
    for (bool canvasActive : {true, false}) {
        SCOPED_TRACE(canvasActive ? "canvas active in the data" : "canvas inactive in the data");
        Relaunch();
        SystemData::saveDataToFile.lvls = 3;
        SystemData::saveDataToFile.firstLaunch = true;
        LoadSceneText(IntroScene("Intro", canvasActive), "Ring");

        // Straight after creation: frozen, canvas hidden, pictures off.
        EXPECT_TRUE(Frozen());
        EXPECT_FALSE(ObjectAt("FightCanvas").activeSelf());
        EXPECT_FALSE(ComponentAt<Image>("Intro/PlayerImg").enabled());
        EXPECT_FALSE(ComponentAt<Image>("Intro/EnemyImg").enabled());
        Animator& animator = ComponentAt<Animator>("Intro");
        EXPECT_EQ(ComponentAt<StartCanvas>("Intro").GetAnimator(), &animator);

        // Half a second of real time: the animation runs, game time does not.
        const float scaledBefore = Time::time();
        Step(30);
        EXPECT_TRUE(Frozen());
        EXPECT_EQ(Time::time(), scaledBefore);
        EXPECT_NE(animator.GetCurrentStateName(), "EndState");
        EXPECT_FALSE(ObjectAt("FightCanvas").activeSelf());
        EXPECT_TRUE(SystemData::GetFirstLaunch());

        int frames = 30;
        while (Frozen() && frames < 120) {
            Step();
            ++frames;
        }
        // The animation is one second long; the check is in the next frame's update.
        EXPECT_GE(frames, 59);
        EXPECT_LE(frames, 63);
        EXPECT_EQ(animator.GetCurrentStateName(), "EndState");
        EXPECT_EQ(Time::timeScale(), 1.0f);
        EXPECT_TRUE(ObjectAt("FightCanvas").activeInHierarchy());
        EXPECT_FALSE(ObjectAt("Intro").activeSelf());
        // The controller on the canvas was started: the first launch is over.
        EXPECT_EQ(SceneController::Instance.Get(), &ComponentAt<SceneController>("FightCanvas"));
        EXPECT_FALSE(SystemData::GetFirstLaunch());
        EXPECT_FALSE(ComponentAt<Image>("Intro/PlayerImg").enabled());  // nothing turns them on again

        Step();
        EXPECT_EQ(ComponentAt<Text>("FightCanvas/Caption").text, "LEVEL 3");  // its first frame ran
        EXPECT_GT(Time::time(), scaledBefore);
    }
}

TEST_F(StartCanvasTest, AfterTheReleaseTimeIsLeftToTheFight) {
    LoadSceneText(IntroScene("Intro", true), "Ring");
    Step(70);
    ASSERT_FALSE(Frozen());
    // The slow motion of a kill sets its own scale: the intro, now inactive, keeps out of it.
    Time::SetTimeScale(0.4f);
    Step(30);
    EXPECT_EQ(Time::timeScale(), 0.4f);
    EXPECT_FALSE(ObjectAt("Intro").activeSelf());
}

TEST_F(StartCanvasTest, AnIntroThatNeverReachesTheEndStateStaysFrozen) {
    struct Case {
        const char* name;
        const char* controller;
        const char* warning;
    };
    const Case cases[] = {
        {"looping intro", "NeverEnds", nullptr},
        {"no animator", "", "has no Animator"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Relaunch();
        SystemData::saveDataToFile.firstLaunch = true;
        LogCapture log;
        LoadSceneText(IntroScene(k.controller, true), "Ring");
        Step(600);
        EXPECT_TRUE(Frozen());
        EXPECT_FALSE(ObjectAt("FightCanvas").activeSelf());
        EXPECT_TRUE(ObjectAt("Intro").activeSelf());
        EXPECT_TRUE(SystemData::GetFirstLaunch());
        if (k.warning) {
            EXPECT_EQ(log.Count(k.warning), 1);
        }
        EXPECT_EQ(log.LinesAt(LogLevel::Error).size(), 0u);
    }
}

TEST_F(StartCanvasTest, ACanvasWithoutTheControllerIsReportedAndTimeStillRuns) {
    LogCapture log;
    LoadSceneText(IntroScene("Intro", true, false), "Ring");
    Step(70);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(ObjectAt("FightCanvas").activeSelf());
    EXPECT_EQ(log.Count("has no SceneController"), 1);
}

TEST_F(StartCanvasTest, TheFixtureFightScenesRunTheirIntro) {
    for (const char* scene : {"Ring", "Stadium"}) {
        SCOPED_TRACE(scene);
        Relaunch();
        SceneManager::LoadScene(scene);
        EXPECT_TRUE(Frozen());
        Step(70);
        EXPECT_FALSE(Frozen());
        EXPECT_TRUE(ObjectAt("FightCanvas").activeSelf());
        EXPECT_TRUE(SceneController::Instance);
    }
}

}  // namespace
}  // namespace pb
