#pragma once
// Scenes for the fight flow tests (assets in tests/flow/fixtures): a start scene with the
// persistent progress store and level catalogue ("catalogues/Three": Parking, Ring,
// Parking), the fight scene "Parking" (player, joystick, fight canvas with the scene
// controller, HUD, tutorial, hint and the win and lose windows) and two marker scenes,
// "MainMenu" and "Ring". The player's attack is switched off: these fights have no bots to
// attack, only its skill and delay are looked at. Analytics go to a recorder, the save file
// to a temporary folder.
#include "support/EngineTest.h"
#include "support/GameStatics.h"
#include "support/ObjectPaths.h"
#include "support/RecordingAnalytics.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/io/DataFolder.h"
#include "platform/io/Files.h"
#include "platform/ui/Button.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/Text.h"
#include "player/PlayerAttack.h"
#include "player/PlayerController.h"
#include "progress/AnalyticsManager.h"
#include "progress/LevelsController.h"
#include "progress/SaveFile.h"
#include "progress/SceneController.h"
#include "progress/SystemData.h"
#include "ui/FightGameLayout.h"
#include "ui/Tutorial.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pb::test {

class FlowTest : public EngineTest {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    explicit FlowTest(const std::string& assets = "../flow/fixtures") : EngineTest(assets) {
        DataFolder::SetPath(dir.path());
        ResetGameStatics();
        CustomAnalytics::AnalyticsManager::SetBackend(analytics);
    }
    ~FlowTest() override {
        CustomAnalytics::AnalyticsManager::SetBackend(nullptr);
        Time::SetTimeScale(1);
        DataFolder::SetPath({});
        SystemData::path.clear();
    }

    // The start scene, then the fight at level `level` with `coins` coins, in a scene of
    // that name with `enemies` bots to beat. No frame has run yet.
    void LoadFight(int level, int coins, int enemies = 1, const std::string& sceneName = "Parking") {
        LoadSceneText(R"({"objects": [
            {"name": "Store", "components": [{"type": "SystemData", "winVisiblePrefab": "View/WinVisible"}]},
            {"name": "Levels", "components": [{"type": "LevelsController", "levelsSettings": "catalogues/Three"}]}
        ]})", "Start");
        SystemData::saveDataToFile.lvls = level;
        SystemData::saveDataToFile.scores = coins;
        SystemData::saveDataToFile.firstLaunch = false;
        SystemData::Save();  // the file holds the fight's starting record
        LoadSceneText(FightSceneText(), sceneName);
        SetEnemies(enemies);
    }
    // LoadFight and the first frame (the first-frame hooks).
    void StartFight(int level, int coins, int enemies = 1, const std::string& sceneName = "Parking") {
        LoadFight(level, coins, enemies, sceneName);
        Step();
    }
    // The fight in the active scene has `enemies` bots (there is no spawner in these scenes).
    void SetEnemies(int enemies) {
        Controller().enemiesCountSource = [enemies] { return enemies; };
        Player().enemiesCountSource = [enemies] { return enemies; };
    }

    static std::string FightSceneText() {
        std::ifstream in(FixturePath("../flow/fixtures/scenes/Parking.json"));
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Frames for `seconds` of time at the fixed frame delta.
    void StepSeconds(float seconds) { Step(static_cast<int>(seconds / kDt + 0.5f)); }

    static bool Shown(std::string_view path) { return ObjectAt(path).activeSelf(); }
    static const std::string& TextOf(std::string_view path) { return ComponentAt<Text>(path).text; }

    static SceneController& Controller() { return ComponentAt<SceneController>("FightCanvas"); }
    static FightGameLayout& Hud() { return ComponentAt<FightGameLayout>("FightCanvas/HUD"); }
    static PlayerController& Player() { return ComponentAt<PlayerController>("Player"); }
    static PlayerAttack& Attack() { return ComponentAt<PlayerAttack>("Player/Attack"); }

    // A left click on a HUD button, as the event system delivers it.
    static void Click(std::string_view button) {
        PointerEventData click;
        ComponentAt<Button>(button).OnPointerClick(click);
    }

    // The record in the save file (not the one in memory).
    static SaveDataToFile Saved() { return SaveFile::Load(SystemData::path).data; }

    // Decides the fight with a win over its only bot.
    void WinFight() {
        SceneController::SetWin();
        PlayerController::Dance();
        Step();
        ASSERT_TRUE(Controller().IsGameOver());
    }

    TempDir dir;
    std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
};

}  // namespace pb::test
