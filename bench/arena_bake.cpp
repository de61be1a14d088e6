// The navigation bake of every fight scene: each scene is loaded as the game enters it (the
// start scene's progress store and level catalogue first, then the scene), and the bake
// that the load makes is timed by the engine (NavigationWorld::LastBake: collecting the
// colliders' triangles, the build, the mesh and the crowd). Each load is a fresh engine, so
// no bake takes the mesh of an earlier one; the same scene loaded again within a run (the
// next fight) takes its mesh again, which the last column shows.
//
//   arena_bake                           the ten fight scenes, 5 loads each
//   arena_bake --scenes=City,Parking     other scenes (names, comma-separated)
//   arena_bake --loads=20 --assets DIR   more loads; another asset folder
//
// A fight scene that is not in the asset folder is listed as "not built". Exit code 1 when a
// scene logs an error line or a fight scene bakes no walkable polygon.
#include "platform/assets/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/io/DataFolder.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/services/EngineServices.h"
#include "progress/SaveDataToFile.h"
#include "progress/SaveFile.h"
#include "support/BenchScenes.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace pb;
using namespace pb::bench;
using Clock = std::chrono::steady_clock;

struct Options {
    std::vector<std::string> scenes = kFightScenes;
    int loads = 5;
    std::string assets;
};

Options Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string value;
        if (OptionValue(argc, argv, i, "--scenes", value)) {
            o.scenes = SplitNames(value);
        } else if (OptionValue(argc, argv, i, "--loads", value)) {
            o.loads = std::max(1, std::atoi(value.c_str()));
        } else if (OptionValue(argc, argv, i, "--assets", value)) {
            o.assets = value;
        } else {
            std::fprintf(stderr, "usage: arena_bake [--scenes=A,B,...] [--loads=N] [--assets DIR]\n");
            std::exit(2);
        }
    }
    if (o.scenes.empty()) {
        std::fprintf(stderr, "--scenes names no scene\n");
        std::exit(2);
    }
    return o;
}

struct Load {
    NavigationWorld::BakeReport bake;
    NavigationWorld::BakeReport again;  // the same scene loaded once more in the same engine
    double loadMs = 0;
};

Load LoadOnce(const std::string& scene) {
    Load out;
    auto engine = std::make_unique<Engine>();
    EngineServices::Start(*engine);
    const auto t0 = Clock::now();
    if (scene != "Start" && SceneManager::SceneExists("Start")) SceneManager::LoadScene("Start");
    SceneManager::LoadScene(scene);
    out.loadMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    out.bake = NavigationWorld::Get().LastBake();
    SceneManager::LoadScene(scene);
    out.again = NavigationWorld::Get().LastBake();
    engine.reset();
    return out;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const Options opt = Parse(argc, argv);
    const fs::path assets = GameAssets(opt.assets);
    Log::SetConsoleLevel(LogLevel::Error);

    // A data folder of this run's own with a saved record past the first launch, so the start
    // scene reads a progress store as a returning player's and nothing touches a real save.
    const fs::path dataDir = ProgramFolder() / ("arena_bake_data." + std::to_string(getpid()));
    fs::remove_all(dataDir);
    fs::create_directories(dataDir);
    SaveDataToFile save;
    save.firstLaunch = false;
    if (!SaveFile::Save(dataDir / "Save.json", save)) {
        std::fprintf(stderr, "cannot write a save file in %s\n", dataDir.c_str());
        return 2;
    }
    DataFolder::SetPath(dataDir);
    Assets::SetRoot(assets);

    int errors = 0;
    const int listener = Log::AddListener([&errors](LogLevel level, std::string_view line) {
        if (level != LogLevel::Error) return;
        ++errors;
        std::fprintf(stderr, "error: %.*s\n", static_cast<int>(line.size()), line.data());
    });

    std::printf("arena_bake: %s, %d load(s) per scene, each in a fresh engine\n\n", assets.c_str(), opt.loads);
    std::printf("| scene | bake ms median | min | max | polygons | colliders | triangles | whole load ms median | "
                "loaded again: bake ms |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    bool ok = true;
    for (const std::string& scene : opt.scenes) {
        if (!SceneBuilt(assets, scene)) {
            std::printf("| %s | not built | | | | | | | |\n", scene.c_str());
            continue;
        }
        const int errorsBefore = errors;
        std::vector<double> bakeMs, loadMs, againMs;
        Load last;
        for (int i = 0; i < opt.loads; ++i) {
            last = LoadOnce(scene);
            bakeMs.push_back(last.bake.milliseconds);
            loadMs.push_back(last.loadMs);
            againMs.push_back(last.again.milliseconds);
        }
        const auto [lo, hi] = std::minmax_element(bakeMs.begin(), bakeMs.end());
        std::printf("| %s | %.2f | %.2f | %.2f | %d | %d | %d | %.1f | %.3f%s |\n", scene.c_str(), Median(bakeMs), *lo, *hi,
                    last.bake.polygons, last.bake.colliders, last.bake.triangles, Median(loadMs), Median(againMs),
                    last.again.colliders == 0 ? " (nothing to bake)"
                    : last.again.reused       ? " (mesh taken again)"
                                              : " (built again)");
        std::fflush(stdout);
        const bool fight = std::find(kFightScenes.begin(), kFightScenes.end(), scene) != kFightScenes.end();
        if (fight && last.bake.polygons == 0) {
            std::printf("   %s bakes no walkable polygon\n", scene.c_str());
            ok = false;
        }
        if (errors != errorsBefore) {
            std::printf("   %d error lines while loading %s (on stderr)\n", errors - errorsBefore, scene.c_str());
            ok = false;
        }
    }
    Log::RemoveListener(listener);
    DataFolder::SetPath({});
    fs::remove_all(dataDir);
    return ok ? 0 : 1;
}
