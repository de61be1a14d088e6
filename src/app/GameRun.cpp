/*
 * Drives one run of the game: sets the back ends, loads the entry scene, steps the engine frame by
 * frame and turns the outcome into an exit code. From the start steps an empty optional means
 * carry on and a value means stop with that code. Frame() is one turn of the loop, called by
 * PlayFrames() or by an outside loop that must then call EndFrames() itself. The count of finished
 * frames they share decides the limit, the taps and the screenshot. Finish() comes last, since it
 * quits the engine.
 */
#include "app/GameRun.h"

#include "app/EscapeKey.h"
#include "app/FrameClock.h"
#include "autopilot/ScreenTap.h"
#include "platform/assets/Assets.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SilentAudio.h"
#if defined(__EMSCRIPTEN__)
#include "platform/audio/web/WebAudioBackend.h"
#else
#include "platform/audio/sdl/SdlAudioBackend.h"
#endif
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/InputInjector.h"
#include "platform/input/Screen.h"
#include "platform/io/DataFolder.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/gl/FrameCapture.h"
#include "platform/render/gl/GlRenderBackend.h"
#include "platform/services/EngineServices.h"
#include "platform/ui/Button.h"
#include "platform/ui/draw/UiOverlayPass.h"
#include "platform/window/VibrationSdl.h"
#include "platform/window/WindowHost.h"

#include <cstdio>
#include <exception>

namespace pb {

namespace {
constexpr int kDefaultHeadlessFrames = 600;  // ten seconds of game time at 60 fps
constexpr int kDefaultScreenshotFrames = 1;
}  // namespace

// Keeps a reference to the options, not a copy, so they must outlive the run. The engine's
// services start here, before StartBackEnds() hands any back end over.
GameRun::GameRun(const Options& options, uint32_t runSeed, WindowHost* host)
    : opt(options), seed(runSeed), window(host), screenshot(!options.screenshot.empty()) {
    EngineServices::Start(engine);
}

// Defined here because the header only forward-declares UiOverlayPass, and destroying a unique_ptr
// needs the complete type.
GameRun::~GameRun() = default;

std::optional<int> GameRun::StartBackEnds() {
    if (!window) return std::nullopt;
    window->ApplyScreenSize();
    try {
        auto backend = std::make_unique<GlRenderBackend>();
        ui = std::make_unique<UiOverlayPass>();
        // The back end gets a bare pointer while this object keeps ownership, so the overlay has
        // to outlive the back end.
        backend->SetOverlayPass(ui.get());
        RenderSystem::Get().SetBackend(std::move(backend));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pillowbrawl: cannot draw: %s\n", e.what());
        return 3;
    }
#if defined(__EMSCRIPTEN__)
    // No vibration back end in the browser yet: pulses are counted and go nowhere.
    if (!screenshot) AudioSystem::Get().SetBackend(WebAudioBackend::Open());
#else
    if (!screenshot) {
        AudioSystem::Get().SetBackend(SdlAudioBackend::Open());
        Vibration::SetBackend(std::make_unique<SdlVibration>());
    }
#endif
    return std::nullopt;
}

std::optional<int> GameRun::CheckScene() const {
    if (SceneManager::SceneExists(opt.scene)) return std::nullopt;
    Log::Error("No scene named '{}' in {}", opt.scene, (Assets::Root() / "scenes").string());
    return 2;
}

void GameRun::StartAutopilot() {
    if (!opt.autoplay) return;
    Autopilot::Options ao;
    ao.levels = opt.levels;
    // Any route other than "city" counts as the menu route.
    ao.route = opt.route == "city" ? Autopilot::Route::City : Autopilot::Route::Menu;
    ao.seed = seed;
    ao.stuckSeconds = opt.stuckSeconds;
    ao.report = opt.report;
    pilot.emplace(ao);
}

std::optional<int> GameRun::EnterScene() {
    LoadEntryScene(opt.scene);
    // LoadEntryScene() returns nothing, so the active scene's name is what tells whether the load
    // succeeded.
    if (SceneManager::ActiveSceneName() == opt.scene) return std::nullopt;
    std::fprintf(stderr, "pillowbrawl: cannot start in scene '%s'\n", opt.scene.c_str());
    return 1;
}

bool GameRun::ReachedFrameLimit() const {
    const std::optional<int> limit = FrameLimit();
    return limit && frames >= *limit;
}

// The screenshot case comes first, so it bounds an autopilot run too, and a screenshot run always
// has a limit. Frame() relies on that when it dereferences the limit for the picture.
std::optional<int> GameRun::FrameLimit() const {
    if (screenshot) return opt.frames.value_or(kDefaultScreenshotFrames);
    if (!window && !pilot) return opt.frames.value_or(kDefaultHeadlessFrames);
    return opt.frames;
}

void GameRun::PlayFrames() {
    while (Frame()) {
    }
    EndFrames();
}

bool GameRun::Frame() {
    const std::optional<int> limit = FrameLimit();
    // The clock's first tick gives 0 and only starts the measuring. Taking it here makes the first
    // windowed step cover the time since this point, leaving out the loading before it.
    if (!clockStarted) {
        clock.Tick();
        clockStarted = true;
    }
    // Tested before a frame is made: with a limit of 3, the call that finds three finished frames
    // returns false, so exactly three are stepped.
    if (engine.HasQuit() || (limit && frames >= *limit)) return false;
    if (window) {
        window->PumpEvents();
        // Pumping the events can itself quit the engine, and no step may follow that.
        if (engine.HasQuit()) return false;
    }
    if (pilot) {
        if (pilot->Done()) return false;
        pilot->BeforeFrame();
        // Asked again because BeforeFrame() may be what finishes the autopilot's work.
        if (pilot->Done()) return false;
    }
    // The count holds finished frames, so the one about to run is one higher: a tap set for frame
    // 1 lands before the first step.
    TapsBeforeFrame(frames + 1);
    // Headless and screenshot runs step with the fixed delta, so the same seed gives
    // the same run (and picture); a window with the real delta.
    if (!window || screenshot)
        engine.Step();
    else
        engine.Step(clock.Tick());
    ++frames;
    // Escape, read after the frame that saw it go down (only a window has keys).
    if (window && !screenshot) EscapeKey::Handle();
    // Taken before Present(), since the contents of a GL back buffer are undefined once it is
    // swapped.
    if (screenshot && frames == *limit) WriteScreenshot();
    if (window) window->Present();
    return true;
}

void GameRun::EndFrames() {
    // A screenshot run that ended before its frame limit (the autopilot played all its
    // fights) still owes its picture: one more drawn frame, captured before it is shown.
    if (screenshot && !wroteScreenshot) {
        if (engine.HasQuit()) {
            std::fprintf(stderr, "pillowbrawl: the game quit before a frame for %s was drawn\n", opt.screenshot.c_str());
            exitCode = 1;
            return;
        }
        engine.Step();
        ++frames;
        WriteScreenshot();
    }
}

// A tap at frame 300 presses before step 300 and is released before step 301. There is one finger,
// so of several taps due in the same frame the first that finds a reachable button wins and the
// rest are dropped; one that finds none logs a warning and lets the next try.
void GameRun::TapsBeforeFrame(int frame) {
    constexpr int finger = 9;  // none of the scripted player's
    if (tapping) {
        InputInjector::Release(finger);
        tapping = false;
    }
    for (const ScheduledTap& tap : opt.taps) {
        if (tap.frame != frame) continue;
        Button* button = ScreenTap::FindButton(tap.method);
        const std::optional<Vector2> at = button ? ScreenTap::PointOn(button->gameObject()) : std::nullopt;
        if (!at) {
            Log::Warning("--tap {}@{}: no button calling {} can be tapped now", tap.method, tap.frame, tap.method);
            continue;
        }
        InputInjector::Press(finger, *at);
        tapping = true;
        return;
    }
}

void GameRun::WriteScreenshot() {
    FrameCapture::Image image = FrameCapture::Read(Screen::width(), Screen::height());
    // Set even if the write below fails, so EndFrames() doesn't draw another frame for a second
    // try; the failure shows in the exit code.
    wroteScreenshot = true;
    if (FrameCapture::WritePng(opt.screenshot, image))
        std::printf("pillowbrawl: wrote %s (%d x %d)\n", opt.screenshot.c_str(), image.width, image.height);
    else
        exitCode = 1;
}

void GameRun::PrintSoundsPlayed() const {
    // Without sound output the silent back end kept count of every clip asked for.
    const SilentAudio* silent = SilentAudio::Current();
    // No silent back end means there is no count to print.
    if (!silent) return;
    std::string line;
    for (const auto& [clip, count] : silent->AllPlays()) line += (line.empty() ? "" : ", ") + clip + " " + std::to_string(count);
    std::printf("pillowbrawl: sounds played: %s\n", line.empty() ? "none" : line.c_str());
}

// The scene's name and the sound counts are read before the engine quits, the summaries after. An
// exit code of 1 set earlier by the screenshot is kept, as nothing here resets it.
int GameRun::Finish() {
    const std::string finalScene = SceneManager::ActiveSceneName();
    PrintSoundsPlayed();
    engine.Quit();
    if (pilot) {
        if (!PrintAutoplaySummary()) exitCode = 1;
    } else {
        PrintRunSummary(finalScene);
    }
    return exitCode;
}

bool GameRun::PrintAutoplaySummary() const {
    std::printf("%s\n", pilot->Summary().c_str());
    std::printf("pillowbrawl: %d frames, %.2f s of game time, seed %u, data folder %s\n", frames,
                static_cast<double>(Time::time()), seed, DataFolder::Path().string().c_str());
    bool clean = true;
    if (pilot->Stuck()) {
        std::printf("pillowbrawl: a fight got stuck\n");
        // Asked for 5 fights with 3 played, this prints "stopped after 3 of 5 fights" and fails
        // the run. A stuck fight takes the branch above instead, so only one reason is printed.
        clean = false;
    } else if (static_cast<int>(pilot->Fights().size()) < opt.levels && !(screenshot && ReachedFrameLimit())) {
        // A screenshot run ends at its frame on purpose; any other run owes its fights.
        std::printf("pillowbrawl: stopped after %zu of %d fights\n", pilot->Fights().size(), opt.levels);
        clean = false;
    }
    if (pilot->ReportFailed()) clean = false;
    return clean;
}

void GameRun::PrintRunSummary(const std::string& finalScene) const {
    if (window)
        std::printf("pillowbrawl: ran %d frames in a window (%s, %s; %.2f s of game time, seed %u), started in scene '%s', ended in '%s'\n",
                    frames, window->videoDriver().c_str(), window->glRenderer().c_str(),
                    static_cast<double>(Time::time()), seed, opt.scene.c_str(), finalScene.c_str());
    else
        std::printf("pillowbrawl: ran %d frames headless (%.2f s of game time, seed %u), started in scene '%s', ended in '%s'\n",
                    frames, static_cast<double>(Time::time()), seed, opt.scene.c_str(), finalScene.c_str());
    std::printf("pillowbrawl: data folder %s\n", DataFolder::Path().string().c_str());
}

}  // namespace pb
