// A whole fight frame: engine, physics, navigation, animation and the game's own fight code.
// The real templates (Player, Enemies/Enemy_01..03, the emoji display, the camera rig, the
// coin burst) come from assets/resources; the bots are cloned by the game's EnemiesSpawner
// from a bench level catalogue (bench/fight/levels/FightBench.json: level k fights 1, 4, 16
// or 64 bots) in a 50 x 50 arena with 64 spawn points (bench/fight/scenes/FightBench.json,
// the sandbox fight grown). The scripted pilot steers the player through injected touches
// on the fight joystick, so the bots chase, throw, punch and take hits. The player and the
// bots have hit points enough to keep the fight open for the whole run: a decided fight
// turns into dances and win windows, which is not what a fight frame costs.
//
//   fight_frame                          the table for N = 1, 4, 16, 64, then the table of
//                                        the game's fight scenes
//   fight_frame --n=16 --frames=600      one row (for callgrind)
//   fight_frame --n=4 --trace-allocs     where the allocations of frames that clone
//                                        nothing come from (caller backtraces)
//   fight_frame --arenas                 the fight scenes only
//   fight_frame --scenes=Parking,Roof    these scenes only (any scene with a player and a spawner)
//   fight_frame --assets DIR             the game's assets from DIR (default: the first
//                                        `assets` folder upward from the program)
//
// The fight scenes' table: each of the game's ten fight scenes that is built, with the same
// fight in each (bench/support/ArenaFight.h: 4 x Enemy_02 on the scene's spawn points 0-3,
// the real scene entered through the start scene, the sandbox's pilot), and each scene's
// frame against Parking's.
//
// Each row: one fresh engine, the scene load, 300 warm-up frames, then 3600 measured frames
// with the fixed headless delta of 1/60 s. A frame "clones nothing" when no object or
// component was created or destroyed in it (every creation and every destruction moves the
// generation of one slot of the engine's object table, so the sum of the generations is
// unchanged exactly in those frames).
#include "enemies/EnemiesSpawner.h"
#include "enemies/EnemyController.h"
#include "platform/core/GameObject.h"
#include "platform/assets/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/io/DataFolder.h"
#include "platform/services/EngineServices.h"
#include "progress/SaveDataToFile.h"
#include "progress/SceneController.h"
#include "progress/SaveFile.h"
#include "sandbox/FightReporter.h"
#include "sandbox/SandboxPilot.h"
#include "support/ArenaFight.h"
#include "support/BenchScenes.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

// ---- heap allocation counter ----------------------------------------------------------
// Every malloc, calloc, realloc and aligned allocation of the process goes through these
// (the executable's definitions win over the C library's), so the libraries' allocations
// are counted too, not only operator new. With tracing on, each allocation also records its
// caller's backtrace into a fixed buffer (no allocation of its own).
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace {

std::atomic<uint64_t> gAllocations{0};

constexpr int kTraceDepth = 24;
constexpr int kTraceCapacity = 8192;
struct TraceRecord {
    void* frames[kTraceDepth];
    int depth;
};
TraceRecord gTrace[kTraceCapacity];
int gTraceCount = 0;
bool gTracing = false;
thread_local bool tInHook = false;

inline void CountAllocation() {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (!gTracing || tInHook || gTraceCount >= kTraceCapacity) return;
    tInHook = true;
    TraceRecord& r = gTrace[gTraceCount++];
    r.depth = backtrace(r.frames, kTraceDepth);
    tInHook = false;
}

}  // namespace

extern "C" {
void* malloc(size_t n) {
    CountAllocation();
    return __libc_malloc(n);
}
void* calloc(size_t n, size_t s) {
    CountAllocation();
    return __libc_calloc(n, s);
}
void* realloc(void* p, size_t n) {
    CountAllocation();
    return __libc_realloc(p, n);
}
void free(void* p) { __libc_free(p); }
void* memalign(size_t a, size_t n) {
    CountAllocation();
    return __libc_memalign(a, n);
}
void* aligned_alloc(size_t a, size_t n) {
    CountAllocation();
    return __libc_memalign(a, n);
}
int posix_memalign(void** out, size_t a, size_t n) {
    CountAllocation();
    void* p = __libc_memalign(a, n);
    if (!p) return 12;  // ENOMEM
    *out = p;
    return 0;
}
}

namespace {

using namespace pb;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Options {
    std::vector<int> counts{1, 4, 16, 64};
    std::vector<std::string> scenes = bench::kFightScenes;
    bool countsTable = true;
    bool scenesTable = true;
    std::string assets;
    int warmup = 300;
    int frames = 3600;
    bool traceAllocs = false;
};

struct Row {
    std::string scene;
    int n = 0;
    int bots = 0;
    double meanUs = 0;
    double p99Us = 0;
    double allocsPerFrame = 0;
    int cleanFrames = 0;
    double cleanAllocsPerFrame = 0;
    uint64_t cleanAllocsMax = 0;
    double setupMs = 0;
    double speedMeasured = 0;   // game seconds per wall second over the measured frames
    double speedWholeRun = 0;   // the same with the scene load and the warm-up included
    int hitsOnBots = 0;
    int hitsOnPlayer = 0;
    int botAttacks = 0;         // throws and punches begun during the measured frames
    int errors = 0;
    bool open = true;
};

// Sum of the generations of the engine's object slots: moves by one per creation and per
// destruction of any object or component.
uint64_t ChurnMark() {
    uint64_t sum = 0;
    for (const Object::Slot& s : Object::Slots()) sum += s.gen;
    return sum + Object::Slots().size();
}

// This run's own folders next to the program (runs may go side by side, e.g. under callgrind).
fs::path RunFolder(const char* what) {
    return bench::ProgramFolder() / (std::string(what) + "." + std::to_string(static_cast<long>(getpid())));
}

// The bench's own fixtures (bench/fight): found upward from the program, else beside the
// asset folder.
fs::path BenchFixtures(const fs::path& game) {
    const fs::path rel = fs::path("bench") / "fight" / "scenes" / "FightBench.json";
    fs::path root = bench::FindUpward(bench::ProgramFolder(), rel);
    if (root.empty()) root = bench::FindUpward(game, rel);
    if (root.empty()) {
        std::fprintf(stderr, "cannot find bench/fight above %s or %s\n", bench::ProgramFolder().c_str(), game.c_str());
        std::exit(2);
    }
    return root / "bench" / "fight";
}

// The asset folder of the bot-count table: the game's project settings, templates and
// animations, the bench scene and catalogue, joined by links next to the program (one root,
// as the game has).
fs::path MakeAssetRoot(const fs::path& game) {
    const fs::path root = RunFolder("fight_assets");
    const fs::path bench = BenchFixtures(game);
    fs::remove_all(root);
    fs::create_directories(root);
    fs::create_symlink(game / "project.json", root / "project.json");
    fs::create_directory_symlink(game / "resources", root / "resources");
    fs::create_directory_symlink(game / "animations", root / "animations");
    fs::create_directory_symlink(bench / "scenes", root / "scenes");
    fs::create_directory_symlink(bench / "levels", root / "levels");
    return root;
}

// The level number that plays the row for n bots. The catalogue's last four levels (17-20)
// are the bench's: level numbers up to 20 take the bots from the rows, and a bot's stun after
// a hit shortens with the level number (4 s at level 1, 1.3 s at level 17), so at these
// numbers a stunned bot gets up between the player's hits and fights back. Levels 1-16 are a
// single bot each, only there to put the bench's levels at those numbers.
int LevelFor(int n) {
    switch (n) {
        case 1: return 17;
        case 4: return 18;
        case 16: return 19;
        case 64: return 20;
        default: return 0;
    }
}

// Allocation sites of the traced frames, most frequent first, symbolised by addr2line.
struct TraceSites {
    std::map<std::vector<void*>, uint64_t> counts;
    void Add(int first, int last) {
        for (int i = first; i < last; ++i) {
            const TraceRecord& r = gTrace[i];
            // Frames 0-2 are the hook itself and the allocation function.
            std::vector<void*> key(r.frames + std::min(2, r.depth), r.frames + r.depth);
            ++counts[key];
        }
    }
    static std::string Symbol(void* address) {
        Dl_info info{};
        if (!dladdr(address, &info) || !info.dli_fname) return "?";
        const auto offset = reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(info.dli_fbase) - 1;
        char cmd[1024];
        std::snprintf(cmd, sizeof cmd, "addr2line -f -C -i -e '%s' 0x%lx 2>/dev/null | paste -sd' ' | cut -c1-220",
                      info.dli_fname, static_cast<unsigned long>(offset));
        std::string out;
        if (FILE* p = popen(cmd, "r")) {
            char buf[512];
            while (std::fgets(buf, sizeof buf, p)) out += buf;
            pclose(p);
        }
        while (!out.empty() && out.back() == '\n') out.pop_back();
        return out.empty() ? info.dli_fname : out;
    }
    void Print(int frames) const {
        std::vector<std::pair<uint64_t, const std::vector<void*>*>> sorted;
        for (const auto& [k, c] : counts) sorted.emplace_back(c, &k);
        std::sort(sorted.begin(), sorted.end(), [](auto& a, auto& b) { return a.first > b.first; });
        std::printf("\nallocation sites in frames that clone nothing (%d frames traced):\n", frames);
        int shown = 0;
        for (const auto& [c, k] : sorted) {
            if (++shown > 120) break;
            std::printf("  %llu allocations (%.2f per frame):\n", static_cast<unsigned long long>(c),
                        static_cast<double>(c) / std::max(1, frames));
            for (size_t i = 0; i < k->size() && i < 12; ++i) std::printf("    %s\n", Symbol((*k)[i]).c_str());
        }
    }
};

// One row: the bench scene with n bots (scene empty), or the game's fight scene `scene`.
Row RunOne(const fs::path& root, int n, const std::string& scene, const Options& opt, TraceSites* sites) {
    Row row;
    row.scene = scene;
    row.n = scene.empty() ? n : bench::kArenaBots;
    const fs::path dataDir = RunFolder("fight_data");
    fs::remove_all(dataDir);
    if (!bench::WriteSave(dataDir, scene.empty() ? LevelFor(n) : bench::kArenaLevel)) {
        std::fprintf(stderr, "cannot write the save file in %s\n", dataDir.c_str());
        std::exit(2);
    }
    DataFolder::SetPath(dataDir);
    Assets::SetRoot(root);
    Time::SetTimeScale(1);

    int errors = 0;
    const int listener = Log::AddListener([&errors](LogLevel level, std::string_view line) {
        if (level != LogLevel::Error) return;
        if (++errors <= 5) std::fprintf(stderr, "error: %.*s\n", static_cast<int>(line.size()), line.data());
    });

    const auto runStart = Clock::now();
    auto engine = std::make_unique<Engine>();
    EngineServices::Start(*engine);
    Random::InitState(1);
    FightReporter* reporter = nullptr;
    if (scene.empty()) {
        SceneManager::LoadScene("FightBench");
        for (Component* c : engine->LiveComponents())
            if (auto* r = dynamic_cast<FightReporter*>(c)) reporter = r;
    } else {
        bench::EnterScene(scene);
        reporter = bench::ArmArenaFight(*engine);
    }
    const auto loaded = Clock::now();
    row.setupMs = std::chrono::duration<double, std::milli>(loaded - runStart).count();

    EnemiesSpawner* spawner = EnemiesSpawner::Instance.Get();
    if (!reporter || !spawner) {
        std::fprintf(stderr, "the fight scene %s did not load with a player, a joystick and a spawner\n",
                     scene.empty() ? "FightBench" : scene.c_str());
        std::exit(2);
    }
    row.bots = spawner->EnemiesCount();

    engine->RunFrames(opt.warmup);
    const int hitsBotsBefore = reporter->HitsOnBots();
    const int hitsPlayerBefore = reporter->HitsOnPlayer();
    const float gameStart = Time::time();

    // The bots' controllers, to count the attacks they begin (read between frames, untimed).
    std::vector<EnemyController*> bots;
    for (const Ref<GameObject>& b : spawner->Enemies())
        if (GameObject* go = b.Get())
            if (auto* c = go->GetComponent<EnemyController>()) bots.push_back(c);
    std::vector<char> inAttack(bots.size(), 0);
    for (size_t i = 0; i < bots.size(); ++i) inAttack[i] = bots[i]->isInAttack;

    std::vector<double> us(static_cast<size_t>(opt.frames));
    uint64_t allocsAll = 0;
    uint64_t allocsClean = 0;
    double wall = 0;
    for (int f = 0; f < opt.frames; ++f) {
        const uint64_t mark = ChurnMark();
        const int traceFirst = gTraceCount;
        gTracing = sites != nullptr;
        const uint64_t a0 = gAllocations.load(std::memory_order_relaxed);
        const auto t0 = Clock::now();
        engine->Step();
        const auto t1 = Clock::now();
        const uint64_t a = gAllocations.load(std::memory_order_relaxed) - a0;
        gTracing = false;
        const double d = std::chrono::duration<double, std::micro>(t1 - t0).count();
        us[static_cast<size_t>(f)] = d;
        wall += d;
        allocsAll += a;
        if (ChurnMark() == mark) {
            ++row.cleanFrames;
            allocsClean += a;
            row.cleanAllocsMax = std::max(row.cleanAllocsMax, a);
            if (sites) sites->Add(traceFirst, gTraceCount);
        }
        gTraceCount = traceFirst;  // only the clean frames' records are kept (aggregated above)
        for (size_t i = 0; i < bots.size(); ++i) {
            if (bots[i]->isInAttack && !inAttack[i]) ++row.botAttacks;
            inAttack[i] = bots[i]->isInAttack;
        }
    }
    const float gameSeconds = Time::time() - gameStart;
    const auto runEnd = Clock::now();

    row.meanUs = wall / opt.frames;
    std::vector<double> sorted = us;
    std::sort(sorted.begin(), sorted.end());
    row.p99Us = sorted[std::min(sorted.size() - 1, static_cast<size_t>(0.99 * static_cast<double>(sorted.size())))];
    row.allocsPerFrame = static_cast<double>(allocsAll) / opt.frames;
    row.cleanAllocsPerFrame = row.cleanFrames ? static_cast<double>(allocsClean) / row.cleanFrames : 0;
    row.speedMeasured = gameSeconds / (wall * 1e-6);
    row.speedWholeRun = Time::time() / std::chrono::duration<double>(runEnd - runStart).count();
    row.hitsOnBots = reporter->HitsOnBots() - hitsBotsBefore;
    row.hitsOnPlayer = reporter->HitsOnPlayer() - hitsPlayerBefore;
    // Decided by hit points (the reporter), or otherwise (the scene's controller: a fall into
    // the kill volume ends the fight too).
    const SceneController* controller = SceneController::Instance.Get();
    row.open = reporter->Result() == FightReporter::Outcome::Open && !(controller && controller->IsGameOver());

    engine.reset();
    Log::RemoveListener(listener);
    row.errors = errors;
    DataFolder::SetPath({});
    return row;
}

Options Parse(int argc, char** argv) {
    Options o;
    bool countsAsked = false, scenesAsked = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        std::string value;
        if (a.rfind("--n=", 0) == 0) {
            const int n = std::atoi(a.c_str() + 4);
            if (!LevelFor(n)) {
                std::fprintf(stderr, "--n takes 1, 4, 16 or 64\n");
                std::exit(2);
            }
            o.counts = {n};
            countsAsked = true;
        } else if (a.rfind("--frames=", 0) == 0) {
            o.frames = std::max(1, std::atoi(a.c_str() + 9));
        } else if (a.rfind("--warmup=", 0) == 0) {
            o.warmup = std::max(0, std::atoi(a.c_str() + 9));
        } else if (a == "--trace-allocs") {
            o.traceAllocs = true;
        } else if (a == "--arenas") {
            scenesAsked = true;
        } else if (bench::OptionValue(argc, argv, i, "--scenes", value)) {
            o.scenes = bench::SplitNames(value);
            scenesAsked = true;
        } else if (bench::OptionValue(argc, argv, i, "--assets", value)) {
            o.assets = value;
        } else {
            std::fprintf(stderr,
                         "usage: fight_frame [--n=1|4|16|64] [--arenas] [--scenes=A,B,...] [--assets DIR] [--frames=F] "
                         "[--warmup=W] [--trace-allocs]\n");
            std::exit(2);
        }
    }
    // Asking for one table leaves the other out; asking for none (or both) runs both.
    if (countsAsked != scenesAsked) {
        o.countsTable = countsAsked;
        o.scenesTable = scenesAsked;
    }
    return o;
}

// The checks of a row; false when it is not a fight frame.
bool CheckRow(const Row& r) {
    bool ok = true;
    if (r.bots != r.n) std::printf("   ROW INVALID: %d bots spawned, %d asked\n", r.bots, r.n), ok = false;
    if (!r.open) std::printf("   ROW INVALID: the fight was decided during the run\n"), ok = false;
    // The pilot dodges well enough that a lone bot may never land a hit: the bots' side of
    // the fight is that they attack.
    if (r.hitsOnBots == 0 || r.botAttacks == 0)
        std::printf("   ROW INVALID: no hits on the bots or no bot attacks (the fight did not happen)\n"), ok = false;
    if (r.errors) std::printf("   %d error lines (first ones on stderr)\n", r.errors), ok = false;
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    const Options opt = Parse(argc, argv);
    Log::SetConsoleLevel(LogLevel::Error);
    if (opt.traceAllocs) {
        void* warm[2];
        backtrace(warm, 2);  // the first call loads the unwinder (and allocates): not in a frame
    }
    const fs::path game = bench::GameAssets(opt.assets);
    std::printf("fight_frame: %s, %d warm-up frames, %d measured frames of 1/60 s\n", game.c_str(), opt.warmup,
                opt.frames);
    bool ok = true;
    if (opt.countsTable) {
        const fs::path root = MakeAssetRoot(game);
        std::printf("\n| N | us/frame mean | p99 | allocs/frame | frames cloning nothing | allocs/frame there (max) "
                    "| speed measured / whole run | hits on bots / player | bot attacks | load ms |\n");
        std::printf("|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
        for (int n : opt.counts) {
            TraceSites sites;
            const Row r = RunOne(root, n, "", opt, opt.traceAllocs ? &sites : nullptr);
            std::printf("| %d | %.1f | %.1f | %.2f | %d | %.3f (%llu) | %.0fx / %.0fx | %d / %d | %d | %.0f |\n", r.n,
                        r.meanUs, r.p99Us, r.allocsPerFrame, r.cleanFrames, r.cleanAllocsPerFrame,
                        static_cast<unsigned long long>(r.cleanAllocsMax), r.speedMeasured, r.speedWholeRun,
                        r.hitsOnBots, r.hitsOnPlayer, r.botAttacks, r.setupMs);
            std::fflush(stdout);
            ok = CheckRow(r) && ok;
            if (opt.traceAllocs) sites.Print(r.cleanFrames);
        }
        fs::remove_all(root);
    }
    if (opt.scenesTable) {
        const fs::path root = RunFolder("fight_arena_assets");
        bench::MakeArenaAssets(game, root);
        std::printf("\nThe game's fight scenes, %d x Enemy_02 each (level %d of the bench catalogue):\n\n",
                    bench::kArenaBots, bench::kArenaLevel);
        std::printf("| scene | us/frame mean | p99 | mean / Parking's | allocs/frame | frames cloning nothing "
                    "| allocs/frame there (max) | speed measured / whole run | hits on bots / player | bot attacks "
                    "| load ms |\n");
        std::printf("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
        double parkingUs = 0;
        for (const std::string& scene : opt.scenes) {
            if (!bench::SceneBuilt(game, scene)) {
                std::printf("| %s | not built | | | | | | | | | |\n", scene.c_str());
                continue;
            }
            TraceSites sites;
            const Row r = RunOne(root, 0, scene, opt, opt.traceAllocs ? &sites : nullptr);
            if (scene == "Parking") parkingUs = r.meanUs;
            char ratio[32] = "-";
            if (parkingUs > 0) std::snprintf(ratio, sizeof ratio, "%.2f", r.meanUs / parkingUs);
            std::printf("| %s | %.1f | %.1f | %s | %.2f | %d | %.3f (%llu) | %.0fx / %.0fx | %d / %d | %d | %.0f |\n",
                        scene.c_str(), r.meanUs, r.p99Us, ratio, r.allocsPerFrame, r.cleanFrames,
                        r.cleanAllocsPerFrame, static_cast<unsigned long long>(r.cleanAllocsMax), r.speedMeasured,
                        r.speedWholeRun, r.hitsOnBots, r.hitsOnPlayer, r.botAttacks, r.setupMs);
            std::fflush(stdout);
            ok = CheckRow(r) && ok;
            if (opt.traceAllocs) sites.Print(r.cleanFrames);
        }
        fs::remove_all(root);
    }
    fs::remove_all(RunFolder("fight_data"));
    return ok ? 0 : 1;
}
