// Whole frames with their drawing, scene by scene, drawn every frame offscreen at 540 x 960
// by Mesa's software renderer through the real GL back end and the interface pass, as
// `pillowbrawl --screenshot` draws:
//
// - "FightSandbox": the real sandbox fight scene (the arena, the real Player and Enemy
//   templates with their new look, the fight camera rig, the joystick canvas, the scripted
//   pilot) with a bench catalogue of one level of 4 bots (`--bots`);
// - each of the game's fight scenes that is built: the same 4-bot fight in each
//   (bench/support/ArenaFight.h, the fight fight_frame plays in them), the scene entered
//   through the start scene with its intro, HUD and canvases, the sandbox's pilot added;
// - "MainMenu": the menu of a returning player, entered through the start scene.
//
//   render_fight                       all of them, 4x MSAA asked of the window, 300 + 1200 frames each
//   render_fight --scenes=Parking,MainMenu --msaa=0 --frames=400 --warmup=100 --png=/tmp/last.png
//   render_fight --no-draw             the game alone (the headless back end)
//   render_fight --no-ui               the scenes without the interface pass
//   render_fight --assets DIR          the game's assets from DIR (default: the first `assets`
//                                      folder upward from the program)
//
// Per frame it measures: the whole frame (engine step, which ends with the drawing, and the
// window's present), and the drawing alone (the back end's Render, finished with glFinish
// before its clock stops, so the time is what the frame costs, not what was queued). The
// game step is the frame minus the drawing. Mean and 99th percentile of each. Over the
// measured frames of a scene, end to end: the wall clock and the processor time of the whole
// process (all threads, llvmpipe's too) per frame; the table at the end puts each scene's
// against Parking's.
//
// The asset folder is the game's own, except `levels`, which holds this bench's catalogues
// (written next to the program at start, one folder per process, removed at the end). The
// bots have hit points enough that a fight stays open for the whole run, and the player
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
#include "progress/SceneController.h"
#include "sandbox/FightReporter.h"
#include "support/ArenaFight.h"
#include "support/BenchScenes.h"

#include <epoxy/gl.h>
#include <nlohmann/json.hpp>
#include <sys/resource.h>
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
    std::vector<std::string> scenes;
    std::string assets;
};

// The rows when no --scenes are given.
std::vector<std::string> DefaultScenes() {
    std::vector<std::string> out{"FightSandbox"};
    out.insert(out.end(), bench::kFightScenes.begin(), bench::kFightScenes.end());
    out.push_back("MainMenu");
    return out;
}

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

fs::path RunFolder(const char* what) {
    return bench::ProgramFolder() / (std::string(what) + "." + std::to_string(getpid()));
}

// The game's asset folder with the bench's catalogues in `levels`: the fight scenes' (see
// ArenaFight.h) and the sandbox's, whose one level fights `bots` bots (one per spawn point of
// the sandbox arena, which has four).
fs::path MakeAssetRoot(const fs::path& game, int bots) {
    const fs::path root = RunFolder("render_fight_assets");
    bench::MakeArenaAssets(game, root);
    nlohmann::json enemies = nlohmann::json::array();
    for (int i = 0; i < bots; ++i)
        enemies.push_back({{"hp", 1000000}, {"spawnPoint", i}, {"startMoveTriggerIndex", 0}, {"isStay", false},
                           {"triggerNextEmenyAfterDie", false}, {"moveWhenPlayerEnterTrigger", false}});
    nlohmann::json level = {{"location", 0},       {"atkRangeMod", 1.0},      {"infSpawnRndCountEnemies", false},
                            {"flipView", false},   {"useCustomCamView", false}, {"camView", "ToPlusZ"},
                            {"enemyName", "Enemy_02"}, {"enemyAcc", 45.0},    {"enemySpread", 25.0},
                            {"enemies", enemies}};
    nlohmann::json catalogue = {{"levels", {level}}, {"playerSpeed", {8.5}}};
    fs::remove(root / "levels" / "Sandbox.json");
    std::ofstream(root / "levels" / "Sandbox.json") << catalogue.dump(2);
    return root;
}

// Processor time of the whole process, every thread, in milliseconds.
double ProcessCpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
    return ms(u.ru_utime) + ms(u.ru_stime);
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
        else if (std::string text; bench::OptionValue(argc, argv, i, "--scenes", text)) o.scenes = bench::SplitNames(text);
        else if (bench::OptionValue(argc, argv, i, "--assets", text)) o.assets = text;
        else if (a.rfind("--size=", 0) == 0) {
            if (std::sscanf(a.c_str() + 7, "%dx%d", &o.width, &o.height) != 2 || o.width < 16 || o.height < 16) {
                std::fprintf(stderr, "--size takes WIDTHxHEIGHT\n");
                std::exit(2);
            }
        }
        else {
            std::fprintf(stderr,
                         "usage: render_fight [--scenes=A,B,...] [--assets DIR] [--bots=1..4] [--msaa=N] [--frames=F] [--warmup=W] "
                         "[--size=WxH] [--png=FILE] [--no-draw] [--no-ui] [--no-finish]\n");
            std::exit(2);
        }
    }
    if (o.scenes.empty()) o.scenes = DefaultScenes();
    return o;
}

// What one scene's run measured, for the table at the end.
struct SceneRow {
    std::string scene;
    int bots = 0;
    double frameMean = 0, frameP99 = 0, drawMean = 0;
    double wallPerFrame = 0;  // the measured frames end to end, the last drawing finished
    double cpuPerFrame = 0;   // processor time of the whole process over the same span
    double meshDraws = 0, triangles = 0;
    bool ok = true;
};

// The file a scene's picture goes to: FILE itself for one scene, else FILE's name with the
// scene's name before the extension.
std::string PngFor(const Options& opt, const std::string& scene) {
    if (opt.png.empty() || opt.scenes.size() == 1) return opt.png;
    const fs::path p(opt.png);
    return (p.parent_path() / (p.stem().string() + "-" + scene + p.extension().string())).string();
}

SceneRow RunScene(const Options& opt, WindowHost* window, const fs::path& dataDir, const std::string& scene) {
    SceneRow row;
    row.scene = scene;
    const bool sandbox = scene == "FightSandbox";
    const bool menu = scene == "MainMenu";
    // The sandbox starts from a first launch (its catalogue has one level); the other scenes
    // from a returning player's save at the bench's level.
    fs::remove_all(dataDir);
    fs::create_directories(dataDir);
    if (!sandbox && !bench::WriteSave(dataDir, bench::kArenaLevel)) {
        std::fprintf(stderr, "render_fight: cannot write the save file in %s\n", dataDir.c_str());
        std::exit(2);
    }
    DataFolder::SetPath(dataDir);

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
    FightReporter* reporter = nullptr;
    if (sandbox) {
        SceneManager::LoadScene(scene);
        for (Component* c : engine.LiveComponents())
            if (auto* r = dynamic_cast<FightReporter*>(c)) reporter = r;
        // The player's hit points: the one HPController that belongs to no bot.
        for (Component* c : engine.LiveComponents())
            if (auto* hp = dynamic_cast<HPController*>(c); hp && !hp->enemyController.Get()) hp->hpCount = 1000000;
    } else {
        bench::EnterScene(scene);
        if (!menu) reporter = bench::ArmArenaFight(engine);
    }
    EnemiesSpawner* spawner = EnemiesSpawner::Instance.Get();
    if (!menu && (!spawner || !reporter)) {
        std::printf("%s: the fight scene did not load with a player, a joystick and a spawner\n", scene.c_str());
        row.ok = false;
        engine.Quit();
        return row;
    }

    engine.RunFrames(opt.warmup);
    if (window) window->Present();
    const int hitsBots0 = reporter ? reporter->HitsOnBots() : 0, hitsPlayer0 = reporter ? reporter->HitsOnPlayer() : 0;

    Series frame, draw, step;
    frame.ms.reserve(static_cast<size_t>(opt.frames));
    draw.ms.reserve(static_cast<size_t>(opt.frames));
    step.ms.reserve(static_cast<size_t>(opt.frames));
    double meshDraws = 0, triangles = 0;  // summed over the measured frames
    const double cpuStart = ProcessCpuMs();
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
    const double cpuMs = ProcessCpuMs() - cpuStart;

    row.bots = spawner ? spawner->EnemiesCount() : 0;
    row.frameMean = frame.Mean();
    row.frameP99 = frame.P99();
    row.drawMean = draw.Mean();
    row.wallPerFrame = runMs / opt.frames;
    row.cpuPerFrame = cpuMs / opt.frames;
    row.meshDraws = meshDraws / opt.frames;
    row.triangles = triangles / opt.frames;

    std::printf("\n%s: %d bots, %d warm-up + %d measured frames, ", scene.c_str(), row.bots, opt.warmup, opt.frames);
    if (window)
        std::printf("%s, %d x %d, msaa %d\n", window->glRenderer().c_str(), window->pixelWidth(), window->pixelHeight(),
                    window->msaaSamples());
    else
        std::printf("no drawing\n");
    std::printf("| part | mean ms | p99 ms |\n|---|---:|---:|\n");
    std::printf("| frame | %.2f | %.2f |\n", frame.Mean(), frame.P99());
    std::printf("| game step | %.2f | %.2f |\n", step.Mean(), step.P99());
    std::printf("| drawing | %.2f | %.2f |\n", draw.Mean(), draw.P99());
    std::printf("whole run: %.2f ms per frame (wall clock over the measured frames, the last drawing finished); "
                "processor time %.2f ms per frame (all threads)\n",
                row.wallPerFrame, row.cpuPerFrame);
    if (timed) {
        const GlRenderBackend::Stats& st = timed->gl().lastStats();
        std::printf("last frame: %d cameras, %d clears, %d mesh draws in %d calls (%d with stand-ins), %d triangles, %d blob shadows, %d particles; interface %d draw calls\n",
                    st.cameras, st.clears, st.meshDraws, st.drawCalls, st.coarserDraws, st.triangles, st.blobShadows, st.particles, ui->lastStats().drawCalls);
        std::printf("per measured frame: %.1f mesh draws, %.0f triangles\n", row.meshDraws, row.triangles);
    }
    if (reporter) {
        std::printf("hits on bots %d, on the player %d, fight %s\n", reporter->HitsOnBots() - hitsBots0,
                    reporter->HitsOnPlayer() - hitsPlayer0, FightReporter::OutcomeName(reporter->Result()));
        const int asked = sandbox ? opt.bots : bench::kArenaBots;
        if (row.bots != asked) std::printf("INVALID: %d bots spawned, %d asked\n", row.bots, asked), row.ok = false;
        if (reporter->HitsOnBots() == hitsBots0) std::printf("INVALID: no hits on the bots\n"), row.ok = false;
        if (const SceneController* c = SceneController::Instance.Get(); c && c->IsGameOver())
            std::printf("INVALID: the fight was decided during the run\n"), row.ok = false;
    }
    if (const std::string png = PngFor(opt, scene); !png.empty() && window) {
        const FrameCapture::Image image = FrameCapture::Read(Screen::width(), Screen::height());
        if (!FrameCapture::WritePng(png, image)) row.ok = false;
    }
    std::fflush(stdout);
    engine.Quit();
    return row;
}

}  // namespace

int main(int argc, char** argv) {
    const Options opt = Parse(argc, argv);
    Log::SetConsoleLevel(LogLevel::Error);
    const fs::path game = bench::GameAssets(opt.assets);
    const fs::path root = MakeAssetRoot(game, opt.bots);
    const fs::path dataDir = RunFolder("render_fight_data");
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

    std::printf("render_fight: %s\n", game.c_str());
    std::vector<SceneRow> rows;
    bool ok = true;
    for (const std::string& scene : opt.scenes) {
        if (!bench::SceneBuilt(game, scene)) {
            rows.push_back({scene});
            continue;
        }
        const int errorsBefore = errors;
        rows.push_back(RunScene(opt, window.get(), dataDir, scene));
        if (errors != errorsBefore) {
            std::printf("%s: %d error lines (first ones on stderr)\n", scene.c_str(), errors - errorsBefore);
            rows.back().ok = false;
        }
        ok = ok && rows.back().ok;
    }

    const SceneRow* parking = nullptr;
    for (const SceneRow& r : rows)
        if (r.scene == "Parking" && r.wallPerFrame > 0) parking = &r;
    auto ratio = [](double value, double base) {
        char out[32] = "-";
        if (base > 0) std::snprintf(out, sizeof out, "%.2f", value / base);
        return std::string(out);
    };
    std::printf("\n| scene | bots | wall ms/frame | processor ms/frame (all threads) | wall / Parking's | processor / "
                "Parking's | frame mean (p99) | drawing mean | mesh draws | triangles |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    for (const SceneRow& r : rows) {
        if (r.wallPerFrame <= 0) {
            std::printf("| %s | %s | | | | | | | | |\n", r.scene.c_str(), r.ok ? "not built" : "FAILED");
            continue;
        }
        std::printf("| %s | %d | %.2f | %.2f | %s | %s | %.2f (%.2f) | %.2f | %.1f | %.0f |\n", r.scene.c_str(), r.bots,
                    r.wallPerFrame, r.cpuPerFrame, ratio(r.wallPerFrame, parking ? parking->wallPerFrame : 0).c_str(),
                    ratio(r.cpuPerFrame, parking ? parking->cpuPerFrame : 0).c_str(), r.frameMean, r.frameP99,
                    r.drawMean, r.meshDraws, r.triangles);
    }
    Log::RemoveListener(listener);
    window.reset();
    DataFolder::SetPath({});
    fs::remove_all(root);
    fs::remove_all(dataDir);
    return ok ? 0 : 1;
}
