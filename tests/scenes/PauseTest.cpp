// The pause button and panel in the shipped first fight: pausing stops the game at any
// moment (the intro, the fight, the kill's slow motion) and resuming gives back exactly
// the time scale it had; the panel leads to the settings and out of the fight.
#include "ScenesTest.h"

#include "damage/HPController.h"
#include "platform/audio/SilentAudio.h"
#include "progress/Settings.h"
#include "platform/ui/Image.h"
#include "ui/PauseMenu.h"
#include "ui/SettingsPanel.h"

namespace pb::test {
namespace {

enum class Moment { Intro, Fight, SlowMotion, SlowMotionLater };

struct PauseCase {
    const char* name;
    Moment moment;
    float timeScale;  // the scale at that moment, and again after resuming
};

class PauseTest : public ScenesTest, public ::testing::WithParamInterface<PauseCase> {
protected:
    static PauseMenu& Menu() { return *PauseMenu::Instance; }
    static HPController& Bot() {
        return *EnemiesSpawner::Instance->Enemies().front()->GetComponentInChildren<HPController>(true);
    }
    // The first fight at the moment the case names.
    void GoTo(Moment m) {
        LaunchToFirstFight();
        Step(5);
        if (m == Moment::Intro) return;
        PassIntro();
        if (m == Moment::Fight) return;
        Bot().TakeDamage(static_cast<int>(Bot().hpCount));  // the last bot down: the slow motion
        Step(5);
        if (m == Moment::SlowMotion) return;
        ASSERT_TRUE(StepUntil([] { return Time::timeScale() == 0.6f; }, 2.5f)) << "the slow motion's second step";
        Step(5);
    }
};

TEST_P(PauseTest, PausingStopsTheGameAndResumingGivesBackItsTimeScale) {
    const PauseCase& c = GetParam();
    GoTo(c.moment);
    ASSERT_EQ(Time::timeScale(), c.timeScale);
    const bool canvasShown = ObjectAt("FightCanvas").activeSelf();
    const Vector3 bot = EnemiesSpawner::Instance->Enemies().front()->transform().position();

    Tap("PausePanel/PauseButton");
    EXPECT_TRUE(Menu().IsPaused());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(ObjectAt("PausePanel/Panel").activeInHierarchy());
    EXPECT_FALSE(ObjectAt("PausePanel/PauseButton").activeSelf());

    // Long past the intro's end, the slow motion's 0.7 s and a bot's next move: nothing goes on.
    StepSeconds(4.0f);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(ObjectAt("FightCanvas").activeSelf(), canvasShown);
    EXPECT_EQ(EnemiesSpawner::Instance->Enemies().front()->transform().position(), bot);

    Tap("PausePanel/Panel/ResumeButton");
    EXPECT_FALSE(Menu().IsPaused());
    EXPECT_EQ(Time::timeScale(), c.timeScale);
    EXPECT_FALSE(ObjectAt("PausePanel/Panel").activeInHierarchy());
    EXPECT_TRUE(ObjectAt("PausePanel/PauseButton").activeSelf());

    // And the game goes on from there as it would have.
    if (c.moment == Moment::Intro) {
        PassIntro();
        EXPECT_EQ(Time::timeScale(), 1.0f);
    } else if (c.moment == Moment::SlowMotion) {
        EXPECT_TRUE(StepUntil([] { return Time::timeScale() == 0.6f; }, 2.5f));
    } else if (c.moment == Moment::SlowMotionLater) {
        // The win window, shown as before, ends the slow motion.
        EXPECT_TRUE(StepUntil([] { return ObjectAt("FightCanvas/WinWindow").activeSelf(); }, 12.0f));
        EXPECT_EQ(Time::timeScale(), 1.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Moments, PauseTest,
                         ::testing::Values(PauseCase{"Intro", Moment::Intro, 0.0f},
                                           PauseCase{"Fight", Moment::Fight, 1.0f},
                                           PauseCase{"SlowMotion", Moment::SlowMotion, 0.4f},
                                           PauseCase{"SlowMotionLater", Moment::SlowMotionLater, 0.6f}),
                         [](const auto& info) { return std::string(info.param.name); });

class PausePanelTest : public ScenesTest {};

TEST_F(PausePanelTest, TheSettingsOfThePanelSilenceTheFightAtOnce) {
    LaunchToFirstFight();
    PassIntro();
    ASSERT_EQ(SilentAudio::Current()->SoundingVolumes("fightMusic").size(), 1u);
    Tap("PausePanel/PauseButton");
    Tap("PausePanel/Panel/SettingsButton");
    ASSERT_TRUE(ObjectAt("PausePanel/Settings").activeInHierarchy());
    EXPECT_EQ(TextOf("PausePanel/Settings/Sound/Switch/State"), "ON");

    Tap("PausePanel/Settings/Sound/Switch");
    EXPECT_FALSE(Settings::Current().sound);
    EXPECT_EQ(TextOf("PausePanel/Settings/Sound/Switch/State"), "OFF");
    EXPECT_EQ(SilentAudio::Current()->SoundingVolumes("fightMusic"), std::vector<float>{0.0f});
    // The music switch keeps its own setting, its pill greyed like a switch that is off.
    const SettingsPanel& panel = ComponentAt<SettingsPanel>("PausePanel/Settings");
    EXPECT_EQ(TextOf("PausePanel/Settings/Music/Switch/State"), "ON");
    EXPECT_EQ(ComponentAt<Image>("PausePanel/Settings/Music/Switch").color, panel.offColor);
    Tap("PausePanel/Settings/Sound/Switch");
    EXPECT_EQ(ComponentAt<Image>("PausePanel/Settings/Music/Switch").color, panel.onColor);
    Tap("PausePanel/Settings/Sound/Switch");

    Tap("PausePanel/Settings/CloseButton");
    EXPECT_FALSE(ObjectAt("PausePanel/Settings").activeInHierarchy());
    Tap("PausePanel/Panel/ResumeButton");
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(Settings::Current().sound) << "kept after the panel closed";
}

TEST_F(PausePanelTest, LeavingSavesAndOpensTheMenuAtNormalSpeedAndTheMenuHasNoPauseButton) {
    LaunchToFirstFight();
    Step(5);  // in the intro, time scale 0
    Tap("PausePanel/PauseButton");
    Tap("PausePanel/Panel/LeaveButton");
    ASSERT_TRUE(StepUntil([] { return InScene("MainMenu"); }, 1.0f));
    Step();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(PauseMenu::Instance->IsPaused());
    EXPECT_FALSE(ObjectAt("PausePanel/PauseButton").activeSelf());
    EXPECT_TRUE(std::filesystem::exists(SystemData::path));

    // The menu's own way to the settings.
    Tap("Canvas/SettingsButton");
    EXPECT_TRUE(ObjectAt("Canvas/Settings").activeInHierarchy());
    Tap("Canvas/Settings/Music/Switch");
    EXPECT_FALSE(Settings::Current().music);
    EXPECT_EQ(SilentAudio::Current()->SoundingVolumes("menuMusic"), std::vector<float>{0.0f});
}

TEST_F(PausePanelTest, TheButtonGoesOnceTheWinOrTheLoseWindowIsUp) {
    for (const bool won : {true, false}) {
        SCOPED_TRACE(won ? "won" : "lost");
        LaunchToFirstFight();
        PassIntro();
        Step();
        ASSERT_TRUE(ObjectAt("PausePanel/PauseButton").activeSelf());
        HPController& hp = won ? *EnemiesSpawner::Instance->Enemies().front()->GetComponentInChildren<HPController>(true)
                               : ComponentAt<HPController>("Player");
        hp.TakeDamage(static_cast<int>(hp.hpCount));
        Step(5);
        EXPECT_TRUE(ObjectAt("PausePanel/PauseButton").activeSelf()) << "the slow motion can still be paused";
        const std::string window = won ? "FightCanvas/WinWindow" : "FightCanvas/LoseWindow";
        ASSERT_TRUE(StepUntil([&] { return ObjectAt(window).activeSelf(); }, 12.0f));
        Step();
        EXPECT_FALSE(ObjectAt("PausePanel/PauseButton").activeSelf());
    }
}

}  // namespace
}  // namespace pb::test
