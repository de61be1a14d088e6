#pragma once
// Scenes for the autopilot tests (assets in tests/autopilot/fixtures): a start scene with the
// progress store, the level catalogue "catalogues/Loop" (three levels, all in "Parking")
// and the splash; a main menu with two upgrade panels (move speed opens at level 2, hit
// points at level 3) and the play button; the fight "Parking" (player, joystick, fight canvas
// with HUD, a win window with its collect button and a lose window with a restart button)
// and one bot placed by hand 10 m ahead of the player; "Ring", the same fight with the bot
// walled in where the player can never reach it. The bots have no fight in them: a test
// decides a fight itself, as a referee, when the player has walked up to the bot.
#include "support/EngineTest.h"
#include "support/GameStatics.h"
#include "support/RecordingAnalytics.h"

#include "autopilot/Autopilot.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/io/DataFolder.h"
#include "player/PlayerController.h"
#include "progress/AnalyticsManager.h"
#include "progress/LevelsController.h"
#include "progress/SceneController.h"
#include "progress/SystemData.h"
#include "ui/MenuController.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pb::test {

class AutopilotTest : public EngineTest {
protected:
    AutopilotTest() : EngineTest("../autopilot/fixtures") {
        DataFolder::SetPath(dir.path());
        ResetGameStatics();
        CustomAnalytics::AnalyticsManager::SetBackend(analytics);
    }
    ~AutopilotTest() override {
        CustomAnalytics::AnalyticsManager::SetBackend(nullptr);
        Time::SetTimeScale(1);
        DataFolder::SetPath({});
        SystemData::path.clear();
    }

    // The persistent store and catalogue with this record, then the scene `scene`.
    void Open(const std::string& scene, int level, int coins) {
        LoadSceneText(R"({"objects": [
            {"name": "Store", "components": [{"type": "SystemData", "winVisiblePrefab": "View/WinVisible"}]},
            {"name": "Levels", "components": [{"type": "LevelsController", "levelsSettings": "catalogues/Loop"}]}
        ]})", "Boot");
        SystemData::saveDataToFile.lvls = level;
        SystemData::saveDataToFile.scores = coins;
        SystemData::saveDataToFile.firstLaunch = false;
        SystemData::Save();
        SceneManager::LoadScene(scene);
    }

    // The fights here have one bot placed by hand and no spawner.
    static void OneBotFight() {
        if (SceneController* sc = SceneController::Instance.Get()) sc->enemiesCountSource = [] { return 1; };
        if (PlayerController* pc = PlayerController::Instance.Get()) pc->enemiesCountSource = [] { return 1; };
    }

    // Runs the autopilot frame by frame until `until` holds or `seconds` of frames ran;
    // `referee` runs after every frame. True when `until` was reached.
    bool Play(Autopilot& pilot, float seconds, const std::function<bool()>& until,
              const std::function<void()>& referee = {}) {
        const int frames = static_cast<int>(seconds * 60);
        for (int i = 0; i < frames; ++i) {
            if (until()) return true;
            pilot.BeforeFrame();
            Step();
            OneBotFight();
            if (referee) referee();
        }
        return until();
    }

    TempDir dir;
    std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
};

}  // namespace pb::test
