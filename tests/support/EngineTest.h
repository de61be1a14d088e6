#pragma once
// Test fixture: a fresh engine per test, the assets folder pointed at a fixture folder
// (tests/fixtures/<name>, default "engine"), and helpers to build and step scenes.
#include "platform/assets/Assets.h"
#include "platform/assets/Instantiate.h"
#include "platform/assets/SceneLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/services/EngineServices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace pb::test {

inline std::filesystem::path FixturePath(const std::string& relative) {
    return std::filesystem::path(PB_TEST_FIXTURES) / relative;
}

// A new engine with its services, as the game starts one.
inline std::unique_ptr<Engine> StartEngine() {
    auto engine = std::make_unique<Engine>();
    EngineServices::Start(*engine);
    return engine;
}

// A temporary folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

class EngineTest : public ::testing::Test {
protected:
    explicit EngineTest(const std::string& fixtureAssets = "engine") {
        Assets::SetRoot(FixturePath(fixtureAssets));
        engine = StartEngine();
    }
    ~EngineTest() override { engine.reset(); }

    void Step(int frames = 1) { engine->RunFrames(frames); }

    // Builds a scene from JSON text into the active scene (replacing it), as a load would.
    void LoadSceneText(const std::string& json, const std::string& name = "Test");

    std::unique_ptr<Engine> engine;
};

}  // namespace pb::test
