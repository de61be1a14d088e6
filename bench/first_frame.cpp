// Start-up to the first drawn frame, split by phase, offscreen at 540 x 960 through the real
// GL back end and the interface pass, as `pillowbrawl --screenshot` starts:
//
//   first_frame                          10 starts of the menu, the median of each phase
//   first_frame --runs=20 --scene=Start  the splash (the game's own first frame) instead
//   first_frame --assets DIR             the game's assets from DIR (default: the first
//                                        `assets` folder upward from the program)
//
// Each start is a fresh process (this program run again with --child), so the dynamic
// loader, the kernel's page faults on a new address space and Mesa's first compile are in
// the figures as a player pays them. The parent reads the monotonic clock just before it
// spawns the child; the child reads it on entering main and after each phase, and prints
// the readings. Phases:
//
//   exec + loader   spawn to main(): exec, the dynamic loader, static constructors
//   window + GL     the SDL window and its GL ES context (WindowHost::Create)
//   world shaders   the engine's start and the GL back end (its programs compiled)
//   interface       the interface pass (its programs, fonts, sprite and glyph atlases)
//   scene load      the start scene's progress store, then the scene (bench::EnterScene)
//   first draw      the first engine step with its drawing, finished with glFinish (the
//                   glyphs it draws rasterised, llvmpipe's shader variants compiled)
//
// The save is a returning player's at level 2 (so the start scene's switch goes to the menu
// and the menu shows the record), in a data folder of each start's own.
#include "enemies/EnemyController.h"  // ArenaFight.h holds bots by reference
#include "platform/assets/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/io/DataFolder.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/gl/GlRenderBackend.h"
#include "platform/services/EngineServices.h"
#include "platform/ui/draw/UiOverlayPass.h"
#include "platform/window/WindowHost.h"
#include "support/ArenaFight.h"
#include "support/BenchScenes.h"

#include <epoxy/gl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace {

using namespace pb;
namespace fs = std::filesystem;

constexpr std::array<const char*, 6> kPhases = {"exec + loader", "window + GL",  "world shaders",
                                                "interface",     "scene load",   "first draw"};

int64_t NowNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

struct Options {
    int runs = 10;
    std::string scene = "MainMenu";
    std::string assets;
    bool child = false;
    int64_t spawnedAt = 0;
    std::string dataDir;
};

Options Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        std::string v;
        if (a.rfind("--runs=", 0) == 0)
            o.runs = std::max(1, std::atoi(a.c_str() + 7));
        else if (a.rfind("--scene=", 0) == 0)
            o.scene = a.substr(8);
        else if (a.rfind("--spawned-at=", 0) == 0)
            o.spawnedAt = std::atoll(a.c_str() + 13);
        else if (a.rfind("--data-dir=", 0) == 0)
            o.dataDir = a.substr(11);
        else if (a == "--child")
            o.child = true;
        else if (bench::OptionValue(argc, argv, i, "--assets", v))
            o.assets = v;
        else {
            std::fprintf(stderr, "first_frame: unknown option %s\n", a.c_str());
            std::exit(2);
        }
    }
    return o;
}

// One start: prints "phase <index> <nanoseconds>" per phase, nothing else on stdout.
int Child(const Options& opt, int64_t enteredMain) {
    Log::SetConsoleLevel(LogLevel::Error);
    std::array<int64_t, kPhases.size()> t{};
    t[0] = enteredMain - opt.spawnedAt;
    int64_t last = enteredMain;
    auto mark = [&](size_t phase) {
        const int64_t now = NowNs();
        t[phase] = now - last;
        last = now;
    };

    Assets::SetRoot(bench::GameAssets(opt.assets));
    if (!bench::WriteSave(opt.dataDir, 2)) {
        std::fprintf(stderr, "first_frame: cannot write the save in %s\n", opt.dataDir.c_str());
        return 2;
    }
    DataFolder::SetPath(opt.dataDir);
    last = NowNs();  // the save written above is the bench's, not the game's start-up

    WindowSettings ws;
    ws.offscreen = true;
    std::string why;
    std::unique_ptr<WindowHost> window = WindowHost::Create(ws, why);
    if (!window) {
        std::fprintf(stderr, "first_frame: no GL context: %s\n", why.c_str());
        return 3;
    }
    mark(1);

    std::unique_ptr<UiOverlayPass> ui;  // outlives the engine, whose back end draws through it
    Engine engine;
    EngineServices::Start(engine);
    window->ApplyScreenSize();
    auto gl = std::make_unique<GlRenderBackend>();
    glFinish();
    mark(2);

    ui = std::make_unique<UiOverlayPass>();
    gl->SetOverlayPass(ui.get());
    RenderSystem::Get().SetBackend(std::move(gl));
    glFinish();
    mark(3);

    Random::InitState(1);
    bench::EnterScene(opt.scene);
    mark(4);

    engine.Step();
    glFinish();
    mark(5);

    for (size_t i = 0; i < t.size(); ++i) std::printf("phase %zu %lld\n", i, static_cast<long long>(t[i]));
    const bool ok = SceneManager::ActiveSceneName() == opt.scene;
    engine.Quit();
    if (!ok) std::fprintf(stderr, "first_frame: the scene '%s' did not load\n", opt.scene.c_str());
    return ok ? 0 : 1;
}

// Spawns one start and reads its phases; false when it failed.
bool Start(const Options& opt, const fs::path& dataDir, std::array<double, kPhases.size()>& ms) {
    int out[2];
    if (pipe(out) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    std::vector<std::string> args = {self, "--child", "--scene=" + opt.scene, "--data-dir=" + dataDir.string()};
    if (!opt.assets.empty()) {
        args.push_back("--assets");
        args.push_back(opt.assets);
    }
    args.push_back("--spawned-at=");  // filled last, as close to the spawn as it can be
    std::vector<char*> argv;
    pid_t pid = 0;
    args.back() += std::to_string(NowNs());
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return false;
    }
    std::string text;
    char buf[512];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    size_t seen = 0;
    for (size_t pos = 0; pos < text.size();) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        unsigned index = 0;
        long long ns = 0;
        if (std::sscanf(text.c_str() + pos, "phase %u %lld", &index, &ns) == 2 && index < ms.size()) {
            ms[index] = static_cast<double>(ns) / 1e6;
            ++seen;
        }
        pos = end + 1;
    }
    return seen == ms.size();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    const int64_t enteredMain = NowNs();
    const Options opt = Parse(argc, argv);
    if (opt.child) return Child(opt, enteredMain);

    const fs::path dataRoot = bench::ProgramFolder() / ("first_frame_data_" + std::to_string(getpid()));
    std::vector<std::vector<double>> phases(kPhases.size());
    std::vector<double> totals;
    for (int r = 0; r < opt.runs; ++r) {
        const fs::path dataDir = dataRoot / std::to_string(r);
        std::array<double, kPhases.size()> ms{};
        if (!Start(opt, dataDir, ms)) {
            std::fprintf(stderr, "first_frame: start %d failed\n", r + 1);
            fs::remove_all(dataRoot);
            return 1;
        }
        double total = 0;
        for (size_t i = 0; i < ms.size(); ++i) {
            phases[i].push_back(ms[i]);
            total += ms[i];
        }
        totals.push_back(total);
    }
    fs::remove_all(dataRoot);

    std::printf("first_frame: %d starts of '%s', offscreen 540 x 960, wall ms (median, min, max)\n", opt.runs,
                opt.scene.c_str());
    auto row = [](const char* name, const std::vector<double>& v) {
        std::printf("  %-14s %8.1f %8.1f %8.1f\n", name, Median(v), *std::min_element(v.begin(), v.end()),
                    *std::max_element(v.begin(), v.end()));
    };
    for (size_t i = 0; i < kPhases.size(); ++i) row(kPhases[i], phases[i]);
    row("total", totals);
    return 0;
}
