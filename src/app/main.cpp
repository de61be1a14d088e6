// pillowbrawl: the game. In a window by default (the real frame delta, drawn with GL);
// `--headless` runs with no window at all: a fixed frame delta, as fast as the machine
// allows, no drawing. `--screenshot FILE` draws offscreen (no display needed) with the
// fixed frame delta and writes the last frame as a PNG. A machine with no display runs
// headless instead of opening a window nobody can see.
//
// With --autoplay a scripted player plays the game through the real input path (see
// autopilot/Autopilot.h) until it has played --levels fights, and the run's exit code says
// whether it went cleanly: a fight that never ends or an error line in the log fails it.
//
// In a window the Escape key leaves a fight for the main menu and quits from the main menu
// (see app/EscapeKey.h).
#include "app/EscapeKey.h"
#include "autopilot/Autopilot.h"
#include "platform/assets/AssetError.h"
#include "platform/assets/Assets.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/sdl/SdlAudioBackend.h"
#include "platform/render/ui/UiOverlayPass.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/Screen.h"
#include "platform/io/DataFolder.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/gl/FrameCapture.h"
#include "platform/render/gl/GlRenderBackend.h"
#include "platform/services/EngineServices.h"
#include "platform/window/WindowHost.h"

#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

constexpr const char* kStartScene = "Start";
constexpr int kDefaultHeadlessFrames = 600;  // ten seconds of game time at 60 fps
constexpr float kDefaultStuckSeconds = 600;  // ten minutes
constexpr int kDefaultScreenshotFrames = 1;

// True when some object of the scene file carries a component of that type.
bool HasComponent(const pb::Json& node, std::string_view type) {
    if (node.is_object()) {
        if (const auto t = node.find("type"); t != node.end() && t->is_string() && t->get<std::string>() == type)
            return true;
        for (const auto& [key, value] : node.items())
            if (HasComponent(value, type)) return true;
    } else if (node.is_array()) {
        for (const auto& value : node)
            if (HasComponent(value, type)) return true;
    }
    return false;
}

// The progress store and the level catalogue live in the start scene and survive every
// load from there. A scene named with --scene that brings no progress store of its own
// (the menu, a fight) is entered the way the game enters it: the start scene's objects
// are created first, then the named scene replaces it (the store and catalogue stay).
// A scene file that cannot be read goes straight to the scene load, which reports it.
bool BringsItsOwnStore(const std::string& scene) {
    try {
        return HasComponent(pb::Assets::ReadJson(pb::Assets::FileFor("scenes", scene)), "SystemData");
    } catch (const pb::AssetError&) {
        return true;
    }
}

void LoadEntryScene(const std::string& scene) {
    if (scene != kStartScene && pb::SceneManager::SceneExists(kStartScene) && !BringsItsOwnStore(scene)) {
        pb::Log::Info("Scene '{}' is entered through '{}' (its progress store and level catalogue)", scene,
                      kStartScene);
        pb::SceneManager::LoadScene(kStartScene);
    }
    pb::SceneManager::LoadScene(scene);
}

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
    std::string screenshot;
    int width = 540;
    int height = 960;
    int orAutoplay = 0;  // levels the autopilot plays headless when no window opens (0: none)
};

// The measured time since the previous call, in seconds (0 on the first).
class FrameClock {
public:
    float Tick() {
        auto now = std::chrono::steady_clock::now();
        float dt = started_ ? std::chrono::duration<float>(now - last_).count() : 0.0f;
        last_ = now;
        started_ = true;
        return dt;
    }

private:
    std::chrono::steady_clock::time_point last_{};
    bool started_ = false;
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
    app.add_option("--screenshot", opt.screenshot,
                   "Draw offscreen (no display needed) and write the last frame to this PNG file");
    app.add_option("--width", opt.width, "Window width (default 540)")->check(CLI::Range(16, 8192));
    app.add_option("--height", opt.height, "Window height (default 960)")->check(CLI::Range(16, 8192));
    app.add_option("--or-autoplay", opt.orAutoplay,
                   "When no window can be opened, let the autopilot play this many fights headless instead "
                   "(in the data folder's autoplay/ subfolder unless --data-dir is given)")
        ->check(CLI::PositiveNumber);
    CLI11_PARSE(app, argc, argv);

    using namespace pb;
    if (!opt.dataDir.empty()) DataFolder::SetPath(opt.dataDir);
    if (!opt.assetsDir.empty()) Assets::SetRoot(opt.assetsDir);

    uint32_t seed = opt.seed ? *opt.seed
                             : static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    Random::InitState(seed);

    const bool screenshot = !opt.screenshot.empty();
    if (screenshot && opt.headless) {
        std::fprintf(stderr, "pillowbrawl: --screenshot draws a frame; it cannot run --headless\n");
        return 2;
    }

    // The window comes before the engine and goes after it: the GL back end lives inside
    // the engine and needs the window's context to the end.
    std::unique_ptr<WindowHost> window;
    if (!opt.headless) {
        WindowSettings ws;
        ws.width = opt.width;
        ws.height = opt.height;
        ws.offscreen = screenshot;
        std::string why;
        window = WindowHost::Create(ws, why);
        if (!window) {
            if (screenshot) {
                std::fprintf(stderr, "pillowbrawl: cannot draw offscreen: %s\n", why.c_str());
                return 3;
            }
            std::fprintf(stderr, "pillowbrawl: %s; running headless instead\n", why.c_str());
            if (opt.orAutoplay > 0 && !opt.autoplay) {
                opt.autoplay = true;
                opt.levels = opt.orAutoplay;
                // The autopilot plays on a save of its own, never on the player's.
                if (opt.dataDir.empty()) DataFolder::SetPath(DataFolder::DefaultPath() / "autoplay");
                std::printf("pillowbrawl: no window; the autopilot plays %d fights headless instead\n", opt.levels);
            }
        }
    }

    // Error lines fail the run: the engine logs failures of hooks at error level, and a
    // bot's frame update writes "ERROR: " lines.
    int errors = 0;
    int errorListener = Log::AddListener([&errors](LogLevel level, std::string_view line) {
        if (level == LogLevel::Error || line.find("ERROR: ") != std::string_view::npos) ++errors;
    });

    int exitCode = 0;
    {
        std::unique_ptr<UiOverlayPass> ui;  // the interface; goes after the back end, before the window
        Engine engine;
        EngineServices::Start(engine);
        if (window) {
            window->ApplyScreenSize();
            try {
                auto backend = std::make_unique<GlRenderBackend>();
                ui = std::make_unique<UiOverlayPass>();
                backend->SetOverlayPass(ui.get());
                RenderSystem::Get().SetBackend(std::move(backend));
            } catch (const std::exception& e) {
                std::fprintf(stderr, "pillowbrawl: cannot draw: %s\n", e.what());
                return 3;
            }
            // Sound only with a window people can hear; headless runs and screenshots keep the silent back end.
            if (!screenshot) AudioSystem::Get().SetBackend(SdlAudioBackend::Open());
        }
        if (!SceneManager::SceneExists(opt.scene)) {
            Log::Error("No scene named '{}' in {}", opt.scene, (Assets::Root() / "scenes").string());
            return 2;
        }
        std::optional<Autopilot> pilot;
        if (opt.autoplay) {
            Autopilot::Options ao;
            ao.levels = opt.levels;
            ao.seed = seed;
            ao.stuckSeconds = opt.stuckSeconds;
            ao.report = opt.report;
            pilot.emplace(ao);
        }
        LoadEntryScene(opt.scene);

        // How many frames: a screenshot takes --frames (default 1); the autopilot runs until
        // its fights are played (--frames, when given, bounds it too); a window runs until it
        // is closed; a plain headless run takes --frames (default 600).
        std::optional<int> limit = opt.frames;
        if (screenshot) limit = opt.frames.value_or(kDefaultScreenshotFrames);
        else if (!window && !pilot) limit = opt.frames.value_or(kDefaultHeadlessFrames);

        int frames = 0;
        FrameClock clock;
        clock.Tick();
        while (!engine.HasQuit() && (!limit || frames < *limit)) {
            if (window) {
                window->PumpEvents();
                if (engine.HasQuit()) break;
            }
            if (pilot) {
                if (pilot->Done()) break;
                pilot->BeforeFrame();
                if (pilot->Done()) break;
            }
            // Headless and screenshot runs step with the fixed delta, so the same seed gives
            // the same run (and picture); a window with the real delta.
            if (!window || screenshot)
                engine.Step();
            else
                engine.Step(clock.Tick());
            ++frames;
            // Escape, read after the frame that saw it go down (only a window has keys).
            if (window && !screenshot) EscapeKey::Handle();
            if (screenshot && frames == *limit) {
                FrameCapture::Image image = FrameCapture::Read(Screen::width(), Screen::height());
                if (FrameCapture::WritePng(opt.screenshot, image))
                    std::printf("pillowbrawl: wrote %s (%d x %d)\n", opt.screenshot.c_str(), image.width, image.height);
                else
                    exitCode = 1;
            }
            if (window) window->Present();
        }
        std::string finalScene = SceneManager::ActiveSceneName();
        engine.Quit();
        if (pilot) {
            std::printf("%s\n", pilot->Summary().c_str());
            std::printf("pillowbrawl: %d frames, %.2f s of game time, seed %u, data folder %s\n", frames,
                        static_cast<double>(Time::time()), seed, DataFolder::Path().string().c_str());
            if (pilot->Stuck()) {
                std::printf("pillowbrawl: a fight got stuck\n");
                exitCode = 1;
            } else if (static_cast<int>(pilot->Fights().size()) < opt.levels) {
                std::printf("pillowbrawl: stopped after %zu of %d fights\n", pilot->Fights().size(), opt.levels);
                exitCode = 1;
            }
            if (pilot->ReportFailed()) exitCode = 1;
        } else {
            if (window)
                std::printf("pillowbrawl: ran %d frames in a window (%s, %s; %.2f s of game time, seed %u), started in scene '%s', ended in '%s'\n",
                            frames, window->videoDriver().c_str(), window->glRenderer().c_str(), static_cast<double>(Time::time()),
                            seed, opt.scene.c_str(), finalScene.c_str());
            else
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
