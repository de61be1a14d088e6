// A whole fight frame with its drawing: the real sandbox fight scene (FightSandbox: the
// arena, the real Player and Enemy templates with their new look, the fight camera rig, the
// joystick canvas, the scripted pilot) with a bench catalogue of one level of 4 bots, drawn
// every frame offscreen at 540 x 960 by Mesa's software renderer through the real GL back
// end and the interface pass, as `pillowbrawl --screenshot` draws.
//
//   render_fight                       4 bots, 4x MSAA asked of the window, 300 + 1200 frames
//   render_fight --msaa=0 --bots=2 --frames=600 --warmup=120 --png=/tmp/last.png
//   render_fight --no-draw             the game alone (the headless back end)
//   render_fight --no-ui               the scene without the interface pass
//
// Per frame it measures: the whole frame (engine step, which ends with the drawing, and the
// window's present), and the drawing alone (the back end's Render, finished with glFinish
// before its clock stops, so the time is what the frame costs, not what was queued). The
// game step is the frame minus the drawing. Mean and 99th percentile of each.
//
// The asset folder is the game's own, except `levels`, which holds this bench's catalogue
// (written next to the program at start, one folder per process, removed at the end). The
// bots have hit points enough that the fight stays open for the whole run, and the player
// too (set after the load): a decided fight turns into win windows, not fight frames.
#include "damage/HPController.h"
#include "enemies/EnemiesSpawner.h"
#include "enemies/EnemyController.h"
#include "platform/assets/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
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
#include "platform/ui/draw/UiOverlayPass.h"
#include "platform/window/WindowHost.h"
#include "sandbox/FightReporter.h"

#include <epoxy/gl.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace pb;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Options {
    int bots = 4;
    int msaa = 4;
    int width = 540, height = 960;
    int frames = 1200;
    int warmup = 300;
    bool draw = true;
    bool ui = true;
    bool finish = true;
    std::string png;
};

// The GL back end with a clock round its frame: Render, then glFinish, so the figure is
// the drawing finished, not the commands queued.
class TimedBackend final : public RenderBackend {
public:
    TimedBackend(std::unique_ptr<GlRenderBackend> gl, bool finish) : gl_(std::move(gl)), finish_(finish) {}
    void Render(const RenderFrame& frame) override {
        const auto t0 = Clock::now();
        gl_->Render(frame);
        if (finish_) glFinish();
        lastMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    }
    GlRenderBackend& gl() { return *gl_; }
    double lastMs = 0;

private:
    std::unique_ptr<GlRenderBackend> gl_;
    bool finish_;
};

fs::path BenchSource() { return fs::absolute(fs::path(__FILE__)).parent_path(); }
fs::path RunFolder(const char* what) {
    return fs::read_symlink("/proc/self/exe").parent_path() / (std::string(what) + "." + std::to_string(getpid()));
}

// The game's asset folder with `levels` swapped for a catalogue whose one level fights
// `bots` bots (one per spawn point of the sandbox arena, which has four).
fs::path MakeAssetRoot(int bots) {
    const fs::path root = RunFolder("render_fight_assets");
    fs::remove_all(root);
    fs::create_directories(root / "levels");
    const fs::path game = BenchSource().parent_path() / "assets";
    if (!fs::exists(game / "scenes" / "FightSandbox.json")) {
        std::fprintf(stderr, "cannot find the game's assets next to %s\n", BenchSource().c_str());
        std::exit(2);
    }
    for (const fs::directory_entry& e : fs::directory_iterator(game)) {
        if (e.path().filename() == "levels") continue;
        if (e.is_directory()) fs::create_directory_symlink(e.path(), root / e.path().filename());
        else fs::create_symlink(e.path(), root / e.path().filename());
    }
    nlohmann::json enemies = nlohmann::json::array();
    for (int i = 0; i < bots; ++i)
        enemies.push_back({{"hp", 1000000}, {"spawnPoint", i}, {"startMoveTriggerIndex", 0}, {"isStay", false},
                           {"triggerNextEmenyAfterDie", false}, {"moveWhenPlayerEnterTrigger", false}});
    nlohmann::json level = {{"location", 0},       {"atkRangeMod", 1.0},      {"infSpawnRndCountEnemies", false},
                            {"flipView", false},   {"useCustomCamView", false}, {"camView", "ToPlusZ"},
                            {"enemyName", "Enemy_02"}, {"enemyAcc", 45.0},    {"enemySpread", 25.0},
                            {"enemies", enemies}};
    nlohmann::json catalogue = {{"levels", {level}}, {"playerSpeed", {8.5}}};
    std::ofstream(root / "levels" / "Sandbox.json") << catalogue.dump(2);
    return root;
}

struct Series {
    std::vector<double> ms;
    double Mean() const {
        double s = 0;
        for (double v : ms) s += v;
        return ms.empty() ? 0 : s / static_cast<double>(ms.size());
    }
    double P99() const {
        if (ms.empty()) return 0;
        std::vector<double> s = ms;
        std::sort(s.begin(), s.end());
        return s[std::min(s.size() - 1, s.size() * 99 / 100)];
    }
};

Options Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](const char* prefix) { return std::atoi(a.c_str() + std::char_traits<char>::length(prefix)); };
        if (a.rfind("--bots=", 0) == 0) o.bots = std::clamp(value("--bots="), 1, 4);
        else if (a.rfind("--msaa=", 0) == 0) o.msaa = std::max(0, value("--msaa="));
        else if (a.rfind("--frames=", 0) == 0) o.frames = std::max(1, value("--frames="));
        else if (a.rfind("--warmup=", 0) == 0) o.warmup = std::max(0, value("--warmup="));
        else if (a.rfind("--png=", 0) == 0) o.png = a.substr(6);
        else if (a == "--no-draw") o.draw = false;
        else if (a == "--no-ui") o.ui = false;
        else if (a == "--no-finish") o.finish = false;
        else if (a.rfind("--size=", 0) == 0) {
            if (std::sscanf(a.c_str() + 7, "%dx%d", &o.width, &o.height) != 2 || o.width < 16 || o.height < 16) {
                std::fprintf(stderr, "--size takes WIDTHxHEIGHT\n");
                std::exit(2);
            }
        }
        else {
            std::fprintf(stderr,
                         "usage: render_fight [--bots=1..4] [--msaa=N] [--frames=F] [--warmup=W] [--size=WxH] [--png=FILE] [--no-draw] [--no-ui] [--no-finish]\n");
            std::exit(2);
        }
    }
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    const Options opt = Parse(argc, argv);
    Log::SetConsoleLevel(LogLevel::Error);
    const fs::path root = MakeAssetRoot(opt.bots);
    const fs::path dataDir = RunFolder("render_fight_data");
    fs::remove_all(dataDir);
    fs::create_directories(dataDir);
    DataFolder::SetPath(dataDir);
    Assets::SetRoot(root);

    std::unique_ptr<WindowHost> window;
    if (opt.draw) {
        WindowSettings ws;
        ws.offscreen = true;
        ws.msaaSamples = opt.msaa;
        ws.width = opt.width;
        ws.height = opt.height;
        std::string why;
        window = WindowHost::Create(ws, why);
        if (!window) {
            std::fprintf(stderr, "render_fight: no GL context: %s\n", why.c_str());
            return 3;
        }
    }
    int errors = 0;
    const int listener = Log::AddListener([&errors](LogLevel level, std::string_view line) {
        if (level != LogLevel::Error) return;
        if (++errors <= 5) std::fprintf(stderr, "error: %.*s\n", static_cast<int>(line.size()), line.data());
    });

    int exitCode = 0;
    {
        std::unique_ptr<UiOverlayPass> ui;
        Engine engine;
        EngineServices::Start(engine);
        TimedBackend* timed = nullptr;
        if (window) {
            window->ApplyScreenSize();
            auto gl = std::make_unique<GlRenderBackend>();
            ui = std::make_unique<UiOverlayPass>();
            if (opt.ui) gl->SetOverlayPass(ui.get());
            auto t = std::make_unique<TimedBackend>(std::move(gl), opt.finish);
            timed = t.get();
            RenderSystem::Get().SetBackend(std::move(t));
        }
        Random::InitState(1);
        SceneManager::LoadScene("FightSandbox");
        EnemiesSpawner* spawner = EnemiesSpawner::Instance.Get();
        FightReporter* reporter = nullptr;
        for (Component* c : engine.LiveComponents())
            if (auto* r = dynamic_cast<FightReporter*>(c)) reporter = r;
        if (!spawner || !reporter) {
            std::fprintf(stderr, "render_fight: the fight scene did not load\n");
            return 2;
        }
        // The player's hit points: the one HPController that belongs to no bot.
        for (Component* c : engine.LiveComponents())
            if (auto* hp = dynamic_cast<HPController*>(c); hp && !hp->enemyController.Get()) hp->hpCount = 1000000;

        engine.RunFrames(opt.warmup);
        if (window) window->Present();
        const int hitsBots0 = reporter->HitsOnBots(), hitsPlayer0 = reporter->HitsOnPlayer();

        Series frame, draw, step;
        frame.ms.reserve(static_cast<size_t>(opt.frames));
        draw.ms.reserve(static_cast<size_t>(opt.frames));
        step.ms.reserve(static_cast<size_t>(opt.frames));
        double meshDraws = 0, triangles = 0;  // summed over the measured frames
        const auto runStart = Clock::now();
        for (int f = 0; f < opt.frames; ++f) {
            const auto t0 = Clock::now();
            engine.Step();
            if (window) window->Present();
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            const double d = timed ? timed->lastMs : 0;
            frame.ms.push_back(ms);
            draw.ms.push_back(d);
            step.ms.push_back(ms - d);
            if (timed) {
                meshDraws += timed->gl().lastStats().meshDraws;
                triangles += timed->gl().lastStats().triangles;
            }
        }

        // The measured frames end to end, the last one's drawing finished: with --no-finish
        // this is what a frame costs in the game's own offscreen loop, where the drawing of
        // one frame overlaps the next frame's step (the driver holds only a frame or two
        // queued, so a loop that outruns the drawing waits for it inside the frames).
        if (window) glFinish();
        const double runMs = std::chrono::duration<double, std::milli>(Clock::now() - runStart).count();

        const int bots = spawner->EnemiesCount();
        std::printf("render_fight: %d bots, %d warm-up + %d measured frames, ", bots, opt.warmup, opt.frames);
        if (window)
            std::printf("%s, %d x %d, msaa %d\n", window->glRenderer().c_str(), window->pixelWidth(),
                        window->pixelHeight(), window->msaaSamples());
        else
            std::printf("no drawing\n");
        std::printf("| part | mean ms | p99 ms |\n|---|---:|---:|\n");
        std::printf("| frame | %.2f | %.2f |\n", frame.Mean(), frame.P99());
        std::printf("| game step | %.2f | %.2f |\n", step.Mean(), step.P99());
        std::printf("| drawing | %.2f | %.2f |\n", draw.Mean(), draw.P99());
        std::printf("whole run: %.2f ms per frame (wall clock over the measured frames, the last drawing finished)\n",
                    runMs / opt.frames);
        if (timed) {
            const GlRenderBackend::Stats& s = timed->gl().lastStats();
            std::printf("last frame: %d cameras, %d clears, %d mesh draws in %d calls (%d with stand-ins), %d triangles, %d blob shadows, %d particles; interface %d draw calls\n",
                        s.cameras, s.clears, s.meshDraws, s.drawCalls, s.coarserDraws, s.triangles, s.blobShadows, s.particles, ui->lastStats().drawCalls);
            std::printf("per measured frame: %.1f mesh draws, %.0f triangles\n", meshDraws / opt.frames, triangles / opt.frames);
        }
        std::printf("hits on bots %d, on the player %d, fight %s\n", reporter->HitsOnBots() - hitsBots0,
                    reporter->HitsOnPlayer() - hitsPlayer0, FightReporter::OutcomeName(reporter->Result()));
        if (bots != opt.bots) std::printf("INVALID: %d bots spawned, %d asked\n", bots, opt.bots), exitCode = 1;
        if (reporter->HitsOnBots() == hitsBots0) std::printf("INVALID: no hits on the bots\n"), exitCode = 1;
        if (!opt.png.empty() && window) {
            const FrameCapture::Image image = FrameCapture::Read(Screen::width(), Screen::height());
            if (!FrameCapture::WritePng(opt.png, image)) exitCode = 1;
        }
        engine.Quit();
    }
    Log::RemoveListener(listener);
    if (errors) std::printf("%d error lines (first ones on stderr)\n", errors), exitCode = 1;
    DataFolder::SetPath({});
    fs::remove_all(root);
    fs::remove_all(dataDir);
    return exitCode;
}
