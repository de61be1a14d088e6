#pragma once
// Fixture of the splash, menu and intro tests: a fresh engine on the menu fixtures
// (tests/menu/fixtures), a private data folder of its own, the progress statics and the
// time scale reset, and the analytics and social back ends put back to the local ones
// afterwards.
//
// Fixture assets: catalogue "catalogues/Two" (index 0 in "Ring" against "Enemy_01",
// index 1 in "Stadium" against "Enemy_02"); scenes "Splash" (progress store, catalogue
// controller, logo opening "MainMenu"), "MainMenu" (coin and level labels, a full-screen
// play button), "Ring" and "Stadium" (an intro whose animator reaches "EndState" after 1 s
// of unscaled time, a fight canvas with the fight scene controller, and an arena marker
// "<Name>Arena").
#include "support/EngineTest.h"
#include "support/GameStatics.h"
#include "support/ObjectPaths.h"
#include "support/RecordingAnalytics.h"

#include "platform/core/Scene.h"
#include "platform/io/DataFolder.h"
#include "platform/io/Files.h"
#include "progress/AnalyticsManager.h"
#include "progress/LevelsController.h"
#include "progress/SceneController.h"
#include "platform/sdk/SocialSdk.h"
#include "progress/SystemData.h"
#include "ui/MenuController.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace pb::test {

class MenuTest : public EngineTest {
protected:
    MenuTest() : EngineTest("../menu/fixtures") {
        ResetGameStatics();
        DataFolder::SetPath(data.path());
        // A fresh local back end per test: its sequence numbers start at 1.
        CustomAnalytics::AnalyticsManager::SetBackend(nullptr);
    }
    ~MenuTest() override {
        engine.reset();  // nothing of this run may write after the data folder is reset
        CustomAnalytics::AnalyticsManager::SetBackend(nullptr);
        SocialSdk::SetCurrent(nullptr);
        DataFolder::SetPath({});
        ResetGameStatics();
    }

    // Starts the app again: a new engine (everything of the old run gone) on the same data
    // folder, statics as a new process has them.
    void Relaunch() {
        engine.reset();
        ResetGameStatics();
        engine = StartEngine();
    }

    // Writes a save file into the data folder, as an earlier run would have left it.
    void WriteSave(const std::string& json) { ASSERT_TRUE(Files::WriteAllTextAtomic(data / "Save.json", json)); }

    // The lines of the analytics file, each parsed; fails the test on a line that is no JSON.
    std::vector<nlohmann::json> AnalyticsLines() {
        std::vector<nlohmann::json> lines;
        const auto text = Files::ReadAllText(data / "analytics.jsonl");
        if (!text) return lines;
        EXPECT_TRUE(text->empty() || text->back() == '\n') << "the last line is not complete";
        std::istringstream in(*text);
        std::string line;
        while (std::getline(in, line)) {
            try {
                lines.push_back(nlohmann::json::parse(line));
            } catch (const std::exception& e) {
                ADD_FAILURE() << "not a JSON line: " << line << " (" << e.what() << ")";
            }
        }
        return lines;
    }

    bool HasRoot(const std::string& name) { return engine->ActiveScene().FindRoot(name) != nullptr; }

    TempDir data;
};

}  // namespace pb::test
