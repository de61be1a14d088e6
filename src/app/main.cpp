// pillowbrawl: the game. Until the window and renderer exist every run is headless: a
// fixed frame delta, as fast as the machine allows, no drawing.
#include "platform/assets/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/io/DataFolder.h"

#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

namespace {

constexpr const char* kStartScene = "Start";
constexpr int kDefaultHeadlessFrames = 600;  // ten seconds of game time at 60 fps

struct Options {
    bool headless = false;
    std::optional<int> frames;
    std::string scene = kStartScene;
    std::string dataDir;
    std::string assetsDir;
    std::optional<uint32_t> seed;
};

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    CLI::App app{"Pillow Brawl: a casual 3D pillow-fight game"};
    app.add_flag("--headless", opt.headless, "Run without a window, with a fixed frame delta, as fast as possible");
    app.add_option("--frames", opt.frames, "Stop after this many frames")->check(CLI::PositiveNumber);
    app.add_option("--scene", opt.scene, "Scene to start in (default: the start scene)");
    app.add_option("--data-dir", opt.dataDir,
                   "Private data folder (default: $XDG_DATA_HOME/pillowbrawl, else ~/.local/share/pillowbrawl)");
    app.add_option("--assets-dir", opt.assetsDir, "Folder with the game's assets (default: the source tree's assets/)");
    app.add_option("--seed", opt.seed, "Seed of the random numbers (the same seed and inputs give the same run)");
    CLI11_PARSE(app, argc, argv);

    using namespace pb;
    if (!opt.dataDir.empty()) DataFolder::SetPath(opt.dataDir);
    if (!opt.assetsDir.empty()) Assets::SetRoot(opt.assetsDir);

    uint32_t seed = opt.seed ? *opt.seed
                             : static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    Random::InitState(seed);

    if (!opt.headless) Log::Info("No window yet in this build: running headless");

    int errors = 0;
    int errorListener = Log::AddListener([&errors](LogLevel level, std::string_view) {
        if (level == LogLevel::Error) ++errors;
    });

    int frames = opt.frames.value_or(kDefaultHeadlessFrames);
    {
        Engine engine;
        if (!SceneManager::SceneExists(opt.scene)) {
            Log::Error("No scene named '{}' in {}", opt.scene, (Assets::Root() / "scenes").string());
            return 2;
        }
        SceneManager::LoadScene(opt.scene);
        engine.RunFrames(frames);
        std::string finalScene = SceneManager::ActiveSceneName();
        engine.Quit();
        std::printf("pillowbrawl: ran %d frames headless (%.2f s of game time, seed %u), started in scene '%s', ended in '%s'\n",
                    frames, static_cast<double>(Time::time()), seed, opt.scene.c_str(), finalScene.c_str());
        std::printf("pillowbrawl: data folder %s\n", DataFolder::Path().string().c_str());
    }
    Log::RemoveListener(errorListener);
    if (errors > 0) {
        std::printf("pillowbrawl: %d error line(s) in the log\n", errors);
        return 1;
    }
    return 0;
}
