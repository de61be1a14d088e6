#pragma once
// The shipped scenes (assets/scenes: Start, MainMenu, the fight arenas) and the shipped
// catalogue, in one engine per test with the save file in a temporary folder. Touches and
// taps go through the real input path: a tap is pressed on the centre of a button's
// rectangle on screen, after checking that the button is the topmost element there.
#include "support/EngineTest.h"
#include "support/GameStatics.h"
#include "support/ObjectPaths.h"

#include "enemies/EnemiesSpawner.h"
#include "enemies/EnemyController.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/InputInjector.h"
#include "platform/input/Screen.h"
#include "platform/io/DataFolder.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "player/PlayerController.h"
#include "progress/AnalyticsManager.h"
#include "progress/LevelsController.h"
#include "progress/SaveFile.h"
#include "progress/SceneController.h"
#include "progress/SystemData.h"
#include "ui/MenuController.h"
#include "ui/UpgradePanel.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace pb::test {

class ScenesTest : public EngineTest {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    ScenesTest() {
        // The shipped assets, not a fixture folder; a fresh engine on them.
        engine.reset();
        Assets::SetRoot(PB_DEFAULT_ASSETS_DIR);
        engine = StartEngine();
        Random::InitState(1234);
        DataFolder::SetPath(dir.path());
        ResetGameStatics();
        CustomAnalytics::AnalyticsManager::SetBackend(nullptr);
    }
    ~ScenesTest() override {
        InputInjector::CancelAll();
        Time::SetTimeScale(1);
        DataFolder::SetPath({});
        SystemData::path.clear();
    }

    // Steps frames until `done` holds; false when it still does not after `seconds`.
    bool StepUntil(const std::function<bool()>& done, float seconds) {
        const int frames = static_cast<int>(seconds / kDt);
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    void StepSeconds(float seconds) { Step(static_cast<int>(seconds / kDt + 0.5f)); }

    static bool InScene(std::string_view name) { return SceneManager::ActiveSceneName() == name; }
    // In the fight scene of the level the player is at: the catalogue entry's location.
    static bool InLevelFight() {
        const LevelsController* levels = LevelsController::Instance.Get();
        return levels && InScene(LevelsController::levelNames[static_cast<size_t>(levels->CurrLevel().location)]);
    }

    static const std::string& TextOf(std::string_view path) { return ComponentAt<Text>(path).text; }

    // The centre of `button`'s rectangle on screen, when a press there reaches it (the
    // topmost element that takes touches is the button or lies inside it).
    static std::string ReachProblem(const GameObject& button) {
        const RectTransform* rect = button.GetComponent<RectTransform>();
        if (!rect) return button.Path() + " has no RectTransform";
        const Rect r = rect->GetScreenRect();
        if (r.width <= 1 || r.height <= 1) return button.Path() + " has no area on screen";
        const Vector2 c{r.x + r.width / 2, r.y + r.height / 2};
        if (c.x < 0 || c.y < 0 || c.x > static_cast<float>(Screen::width()) || c.y > static_cast<float>(Screen::height()))
            return button.Path() + " lies off screen";
        Graphic* top = EventSystem::Get().Raycast(c);
        if (!top) return button.Path() + ": nothing takes a touch at its centre";
        for (const Transform* t = &top->transform(); t; t = t->parent())
            if (&t->gameObject() == &button) return {};
        return button.Path() + " is covered by " + top->gameObject().Path();
    }
    static Vector2 Centre(const GameObject& button) {
        const Rect r = button.GetComponent<RectTransform>()->GetScreenRect();
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    // Every button that takes clicks now in the active scene can be reached by a tap.
    static std::vector<std::string> UnreachableButtons() {
        std::vector<std::string> out;
        for (GameObject* root : SceneManager::GetActiveScene().roots())
            for (Button* b : root->GetComponentsInChildren<Button>()) {
                if (!b->IsInteractable()) continue;
                // An upgrade panel that cannot be used now takes no touches on purpose.
                if (const UpgradePanel* p = b->GetComponent<UpgradePanel>(); p && !p->IsUsable()) continue;
                const std::string problem = ReachProblem(b->gameObject());
                if (!problem.empty()) out.push_back(problem);
            }
        return out;
    }
    // A finger taps the button's centre (press, a frame, release, a frame).
    void Tap(std::string_view path) {
        GameObject& button = ObjectAt(path);
        const std::string problem = ReachProblem(button);
        ASSERT_EQ(problem, "");
        const Vector2 at = Centre(button);
        InputInjector::Press(0, at);
        Step();
        InputInjector::Release(0);
        Step();
    }

    // The start scene on a first launch (no save file yet), up to the splash's switch.
    void LaunchToFirstFight() {
        SceneManager::LoadScene("Start");
        ASSERT_TRUE(StepUntil([] { return InScene("Parking"); }, 3.0f)) << "the splash did not open the first fight";
    }
    // The start scene with a saved record (not a first launch): the splash opens the menu.
    void LaunchToMenu(int level, int coins) {
        SaveDataToFile record;
        record.lvls = level;
        record.scores = coins;
        record.firstLaunch = false;
        record.sceneName = "Parking";
        ASSERT_TRUE(SaveFile::Save(dir / "Save.json", record));
        SceneManager::LoadScene("Start");
        ASSERT_TRUE(StepUntil([] { return InScene("MainMenu"); }, 3.0f)) << "the splash did not open the menu";
        Step();
    }
    // A saved player at `level` taken from the menu straight into `scene` (not the level's
    // own arena), past the intro: for what one arena's layout shows.
    void EnterArena(const char* scene, int level) {
        LaunchToMenu(level, 0);
        SceneManager::LoadScene(scene);
        ASSERT_TRUE(StepUntil([scene] { return InScene(scene); }, 2.0f));
        PassIntro();
    }
    // Waits for the fight intro to end (the fight canvas on, time running).
    void PassIntro() {
        ASSERT_TRUE(StepUntil([] {
            GameObject* canvas = FindObject("FightCanvas");
            return canvas && canvas->activeSelf() && Time::timeScale() == 1.0f;
        }, 5.0f)) << "the intro did not release the fight";
        Step();
    }

    TempDir dir;
};

}  // namespace pb::test
