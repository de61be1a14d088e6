// pillowbrawl: the game. Until the window and renderer exist every run is headless: a
// fixed frame delta, as fast as the machine allows, no drawing.
//
// With --autoplay a scripted player plays the game through the real input path (see
// autopilot/Autopilot.h) until it has played --levels fights, and the run's exit code says
// whether it went cleanly: a fight that never ends or an error line in the log fails it.
#include "autopilot/Autopilot.h"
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
#include <string_view>

namespace {

constexpr const char* kStartScene = "Start";
constexpr int kDefaultHeadlessFrames = 600;  // ten seconds of game time at 60 fps
constexpr float kDefaultStuckSeconds = 600;  // ten minutes

struct Options {
    bool headless = false;
    std::optional<int> frames;
    std::string scene = kStartScene;
    std::string dataDir;
    std::string assetsDir;
    std::optional<uint32_t> seed;
    bool autoplay = false;
    int levels = 1;
    std::string report;
    float stuckSeconds = kDefaultStuckSeconds;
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
    app.add_flag("--autoplay", opt.autoplay, "A scripted player plays through touches until --levels fights are decided");
    app.add_option("--levels", opt.levels, "Autoplay: fights to play (default 1)")->check(CLI::PositiveNumber);
    app.add_option("--report", opt.report, "Autoplay: file that gets one JSON line per decided fight");
    app.add_option("--stuck-seconds", opt.stuckSeconds,
                   "Autoplay: a scene running longer than this many seconds is a stuck fight (default 600)")
        ->check(CLI::PositiveNumber);
    CLI11_PARSE(app, argc, argv);

    using namespace pb;
    if (!opt.dataDir.empty()) DataFolder::SetPath(opt.dataDir);
    if (!opt.assetsDir.empty()) Assets::SetRoot(opt.assetsDir);

    uint32_t seed = opt.seed ? *opt.seed
                             : static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    Random::InitState(seed);

    if (!opt.headless) Log::Info("No window yet in this build: running headless");

    // Error lines fail the run: the engine logs failures of hooks at error level, and a
    // bot's frame update writes "ERROR: " lines.
    int errors = 0;
    int errorListener = Log::AddListener([&errors](LogLevel level, std::string_view line) {
        if (level == LogLevel::Error || line.find("ERROR: ") != std::string_view::npos) ++errors;
    });

    int exitCode = 0;
    {
        Engine engine;
        if (!SceneManager::SceneExists(opt.scene)) {
            Log::Error("No scene named '{}' in {}", opt.scene, (Assets::Root() / "scenes").string());
            return 2;
        }
        if (opt.autoplay) {
            Autopilot::Options ao;
            ao.levels = opt.levels;
            ao.seed = seed;
            ao.stuckSeconds = opt.stuckSeconds;
            ao.report = opt.report;
            Autopilot pilot(ao);
            SceneManager::LoadScene(opt.scene);
            // --frames, when given, bounds the run too.
            const int frameLimit = opt.frames.value_or(-1);
            int frames = 0;
            while (!pilot.Done() && frames != frameLimit) {
                pilot.BeforeFrame();
                if (pilot.Done()) break;
                engine.Step();
                ++frames;
            }
            engine.Quit();
            std::printf("%s\n", pilot.Summary().c_str());
            std::printf("pillowbrawl: %d frames, %.2f s of game time, seed %u, data folder %s\n", frames,
                        static_cast<double>(Time::time()), seed, DataFolder::Path().string().c_str());
            if (pilot.Stuck()) {
                std::printf("pillowbrawl: a fight got stuck\n");
                exitCode = 1;
            } else if (static_cast<int>(pilot.Fights().size()) < opt.levels) {
                std::printf("pillowbrawl: stopped after %zu of %d fights\n", pilot.Fights().size(), opt.levels);
                exitCode = 1;
            }
            if (pilot.ReportFailed()) exitCode = 1;
        } else {
            int frames = opt.frames.value_or(kDefaultHeadlessFrames);
            SceneManager::LoadScene(opt.scene);
            engine.RunFrames(frames);
            std::string finalScene = SceneManager::ActiveSceneName();
            engine.Quit();
            std::printf("pillowbrawl: ran %d frames headless (%.2f s of game time, seed %u), started in scene '%s', ended in '%s'\n",
                        frames, static_cast<double>(Time::time()), seed, opt.scene.c_str(), finalScene.c_str());
            std::printf("pillowbrawl: data folder %s\n", DataFolder::Path().string().c_str());
        }
    }
    Log::RemoveListener(errorListener);
    if (errors > 0) {
        std::printf("pillowbrawl: %d error line(s) in the log\n", errors);
        return 1;
    }
    return exitCode;
}
