// The win screen: its presentation steps and their timings, the collect button that works
// once, the coin count-up reaching the awarded total, and going on after the collect.
#include "ScreensTest.h"

#include "platform/animation/Animation.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "ui/WinLayout.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace pb::test {
namespace {

constexpr float frame = 1.0f / 60.0f;
constexpr float captionLength = 0.5f;  // clip "Caption" of the fixture

// A won fight's canvas with its closed win window. The window's pieces are switched on in
// the data, so the screen has to hide them itself. `scoreEvent` is the data of
// increaceScoreEvent.
std::string WinScene(const std::string& scoreEvent) {
    return R"({"objects": [
      {"name": "SystemData", "components": [{"type": "SystemData"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"},
         {"type": "SceneController", "winWind": "Canvas/WinWind", "pointCount": "Canvas/WinWind/Total"}],
       "children": [
        {"name": "WinWind", "active": false, "components": [
           {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
           {"type": "WinLayout", "addCoinsPanel": "Canvas/WinWind/AddCoins", "coinsImg": "Canvas/WinWind/Coins",
            "coinsFlyAnimator": "Canvas/WinWind/Fly", "nextBtn": "Canvas/WinWind/Next",
            "LevelScaleAnim": "Canvas/WinWind/Caption", "nextButtonAnim": "Canvas/WinWind/Next",
            "addCoinsText": "Canvas/WinWind/AddCoins/Amount", "increaceScoreEvent": )" + scoreEvent + R"(}],
         "children": [
          {"name": "Caption", "components": [{"type": "Animation", "clip": "Caption", "playAutomatically": false}]},
          {"name": "AddCoins", "children": [{"name": "Amount", "components": [{"type": "Text"}]}]},
          {"name": "Coins"},
          {"name": "Fly"},
          {"name": "Total", "components": [{"type": "Text"}]},
          {"name": "Next", "components": [
             {"type": "RectTransform", "anchorMin": [0.4, 0.1], "anchorMax": [0.6, 0.2], "sizeDelta": [0, 0]},
             {"type": "Image"},
             {"type": "Button", "onClick": [{"target": "Canvas/WinWind", "component": "WinLayout", "method": "Collect_Click"}]},
             {"type": "Animation", "clip": "Pop", "playAutomatically": false}]}]}]}]})";
}

constexpr const char* countUpBinding = R"([{"target": "Canvas", "component": "SceneController", "method": "IncreaceScore"}])";

class WinLayoutTest : public ScreensTest {
protected:
    // Level 3 pays 133 coins on top of a balance of 500.
    void LoadFight(const std::string& scoreEvent = countUpBinding) {
        SaveDataToFile record;
        record.scores = 500;
        record.lvls = 3;
        WriteSave(record);
        LoadSceneText(WinScene(scoreEvent), "Fight");
        ComponentAt<SceneController>("Canvas").enemiesCountSource = [] { return 1; };
        Step();  // the controller's first frame reads the balance
    }

    GameObject& Window() { return ObjectAt("Canvas/WinWind"); }
    WinLayout& Screen() { return ComponentAt<WinLayout>("Canvas/WinWind"); }
    bool Shown(const char* name) { return ObjectAt(std::string("Canvas/WinWind/") + name).activeSelf(); }
    std::string TotalLabel() { return ComponentAt<Text>("Canvas/WinWind/Total").text; }

    // Steps frames until `done` holds; fails after `limit` frames.
    template <class Pred> void StepUntil(Pred done, int limit, const char* what) {
        for (int i = 0; i < limit && !done(); ++i) Step();
        ASSERT_TRUE(done()) << what << " did not happen within " << limit << " frames";
    }

    // The last enemy dies; steps until the controller opens the window (2.5 s later).
    void WinAndOpenWindow() {
        SceneController::SetWin();
        StepUntil([&] { return Window().activeSelf(); }, 400, "the win window");
    }

    void WaitForButton() {
        StepUntil([&] { return Shown("Next"); }, 120, "the collect button");
    }

    bool Left() { return SceneManager::ActiveSceneName() == "MainMenu"; }
};

}  // namespace

TEST_F(WinLayoutTest, PresentsTheAwardInStepsWithItsTimings) {
    LoadFight();
    SceneController::SetWin();
    Step();
    Time::SetTimeScale(0.6f);  // the slow motion after the last kill may still be on
    StepUntil([&] { return Window().activeSelf(); }, 400, "the win window");

    // At once: the pieces hidden, the award written, time back to normal, the caption playing.
    EXPECT_FALSE(Shown("AddCoins"));
    EXPECT_FALSE(Shown("Coins"));
    EXPECT_FALSE(Shown("Fly"));
    EXPECT_FALSE(Shown("Next"));
    EXPECT_EQ(ComponentAt<Text>("Canvas/WinWind/AddCoins/Amount").text, "133");
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(TotalLabel(), "500") << "the window opens on the balance before the award";

    const float opened = Time::time();
    std::optional<float> panelAt, coinsAt, buttonAt;
    bool captionPlayed = false, captionDoneAtPanel = false, popPlaying = false;
    for (int i = 0; i < 120 && !buttonAt; ++i) {
        Step();
        if (!panelAt && ComponentAt<Animation>("Canvas/WinWind/Caption").isPlaying()) captionPlayed = true;
        if (!panelAt && Shown("AddCoins")) {
            panelAt = Time::time();
            captionDoneAtPanel = !ComponentAt<Animation>("Canvas/WinWind/Caption").isPlaying();
        }
        if (!coinsAt && Shown("Coins")) coinsAt = Time::time();
        if (!buttonAt && Shown("Next")) {
            buttonAt = Time::time();
            popPlaying = ComponentAt<Animation>("Canvas/WinWind/Next").isPlaying();
        }
        EXPECT_FALSE(Shown("Fly")) << "the coins fly only after the press";
    }
    ASSERT_TRUE(panelAt && coinsAt && buttonAt);
    EXPECT_TRUE(captionPlayed) << "the caption plays first";
    EXPECT_TRUE(captionDoneAtPanel);
    EXPECT_NEAR(*panelAt - opened, captionLength, 2 * frame) << "the panel waits for the caption";
    EXPECT_NEAR(*coinsAt - *panelAt, 0.2f, 1.5f * frame);
    EXPECT_NEAR(*buttonAt - *coinsAt, 0.2f, 1.5f * frame);
    EXPECT_TRUE(popPlaying) << "the button's animation starts with it";
    EXPECT_FALSE(Screen().IsCollected());
}

TEST_F(WinLayoutTest, AWindowOpenedWhileTimeIsFrozenStillPresents) {
    LoadFight();
    Time::SetTimeScale(0);
    Window().SetActive(true);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    Step(static_cast<int>((captionLength + 0.4f) / frame) + 3);
    EXPECT_TRUE(Shown("AddCoins"));
    EXPECT_TRUE(Shown("Coins"));
    EXPECT_TRUE(Shown("Next"));
}

TEST_F(WinLayoutTest, CollectFliesTheCoinsCountsUpAndGoesOnAfterItsDelays) {
    struct Case {
        const char* name;
        std::string scoreEvent;
        const char* finalTotal;  // the label's last value before the scene goes
    };
    const Case cases[] = {
        {"count-up bound", countUpBinding, "633"},
        {"nothing bound", "[]", "500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.reset();  // a fresh engine per case
        engine = StartEngine();
        ResetGameStatics();
        LoadFight(c.scoreEvent);
        WinAndOpenWindow();
        WaitForButton();

        std::vector<float> eventAt;
        Screen().increaceScoreEvent.AddListener([&eventAt] { eventAt.push_back(Time::time()); });
        TapOn("Canvas/WinWind/Next");
        const float pressedAt = Time::time();
        EXPECT_TRUE(Screen().IsCollected());
        EXPECT_TRUE(Shown("Fly"));

        std::vector<int> totals;
        std::optional<float> leftAt;
        for (int i = 0; i < 200 && !leftAt; ++i) {
            totals.push_back(std::stoi(TotalLabel()));
            Step();
            if (Left()) leftAt = Time::time();
        }
        ASSERT_TRUE(leftAt) << "never went on";
        ASSERT_EQ(eventAt.size(), 1u);
        EXPECT_NEAR(eventAt[0] - pressedAt, 0.41f, 1.5f * frame);
        EXPECT_NEAR(*leftAt - eventAt[0], 1.2f, 1.5f * frame);
        EXPECT_EQ(std::to_string(totals.back()), c.finalTotal);
        for (size_t i = 1; i < totals.size(); ++i) EXPECT_LE(totals[i - 1], totals[i]) << "frame " << i;

        // Going on saved the award and the raised level.
        SaveDataToFile saved = ReadSave();
        EXPECT_EQ(saved.scores, 633);
        EXPECT_EQ(saved.lvls, 4);
    }
}

TEST_F(WinLayoutTest, TwoQuickPressesCollectOnce) {
    LoadFight();
    WinAndOpenWindow();
    WaitForButton();
    int events = 0;
    Screen().increaceScoreEvent.AddListener([&events] { ++events; });
    TapOn("Canvas/WinWind/Next");
    TapOn("Canvas/WinWind/Next");
    Screen().Collect_Click();  // and once more from code
    EXPECT_EQ(Screen().RunningRoutineCount(), 1) << "one collect routine";
    for (int i = 0; i < 200 && !Left(); ++i) Step();
    EXPECT_TRUE(Left());
    EXPECT_EQ(events, 1);
}

TEST_F(WinLayoutTest, SwitchingTheWindowOffStopsTheCollectAndThePressStaysRecorded) {
    LoadFight();
    WinAndOpenWindow();
    WaitForButton();
    int events = 0;
    Screen().increaceScoreEvent.AddListener([&events] { ++events; });
    TapOn("Canvas/WinWind/Next");
    Step(5);
    Window().SetActive(false);
    Step(150);
    EXPECT_EQ(events, 0);
    EXPECT_FALSE(Left());

    // On again: the presentation starts over, with the pieces hidden first...
    Window().SetActive(true);
    EXPECT_FALSE(Shown("Fly"));
    EXPECT_FALSE(Shown("Next"));
    WaitForButton();
    // ...but the press already made counts: a new one does nothing.
    TapOn("Canvas/WinWind/Next");
    Step(150);
    EXPECT_FALSE(Shown("Fly"));
    EXPECT_EQ(events, 0);
    EXPECT_FALSE(Left());
    EXPECT_TRUE(Screen().IsCollected());
}

}  // namespace pb::test
