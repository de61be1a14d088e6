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

#include "platform/core/Scene.h"
#include "platform/io/DataFolder.h"
#include "platform/io/Files.h"
#include "progress/AnalyticsBackend.h"
#include "progress/AnalyticsManager.h"
#include "progress/LevelsController.h"
#include "progress/SceneController.h"
#include "progress/SocialSdk.h"
#include "progress/SystemData.h"
#include "ui/MenuController.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace pb::test {

// Records the events the facade passes on, with the active scene at that moment.
class RecordingAnalytics : public AnalyticsBackend {
public:
    struct Event {
        std::string name;  // "started" or "finished"
        std::string levelName;
        bool isComplete = false;
        float score = 0;
        std::string activeScene;
    };
    std::vector<Event> events;

    void GameStarted(std::string_view levelName) override {
        events.push_back({"started", std::string(levelName), false, 0, SceneManager::ActiveSceneName()});
    }
    void GameFinished(bool isComplete, float score) override {
        events.push_back({"finished", "", isComplete, score, SceneManager::ActiveSceneName()});
    }
};

class MenuTest : public EngineTest {
protected:
    MenuTest() : EngineTest("../menu/fixtures") {
        ResetStatics();
        DataFolder::SetPath(data.path());
        // A fresh local back end per test: its sequence numbers start at 1.
        CustomAnalytics::AnalyticsManager::SetBackend(nullptr);
    }
    ~MenuTest() override {
        engine.reset();  // nothing of this run may write after the data folder is reset
        CustomAnalytics::AnalyticsManager::SetBackend(nullptr);
        SocialSdk::SetCurrent(nullptr);
        DataFolder::SetPath({});
        SystemData::path.clear();
        Time::SetTimeScale(1);
    }

    static void ResetStatics() {
        SystemData::saveDataToFile = {};
        SystemData::Instance = nullptr;
        SystemData::EnemyForTranslate.clear();
        LevelsController::Instance = nullptr;
        MenuController::Instance = nullptr;
        SceneController::Instance = nullptr;
        SceneController::TakeWinReports();
        SceneController::isLose = false;
        Time::SetTimeScale(1);
    }

    // Starts the app again: a new engine (everything of the old run gone) on the same data
    // folder, statics as a new process has them.
    void Relaunch() {
        engine.reset();
        ResetStatics();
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

    // An object of the active scene (or, failing that, the persistent one) by path.
    GameObject& Obj(const std::string& path) {
        const size_t slash = path.find('/');
        const std::string rootName = path.substr(0, slash);
        GameObject* root = engine->ActiveScene().FindRoot(rootName);
        if (!root) root = engine->PersistentScene().FindRoot(rootName);
        if (root && slash != std::string::npos) {
            Transform* t = root->transform().Find(path.substr(slash + 1));
            root = t ? &t->gameObject() : nullptr;
        }
        if (!root) throw std::runtime_error("no object '" + path + "'");
        return *root;
    }
    template <class T> T& Get(const std::string& path) {
        T* c = Obj(path).GetComponent<T>();
        if (!c) throw std::runtime_error("no such component on '" + path + "'");
        return *c;
    }
    bool HasRoot(const std::string& name) { return engine->ActiveScene().FindRoot(name) != nullptr; }

    TempDir data;
};

}  // namespace pb::test
