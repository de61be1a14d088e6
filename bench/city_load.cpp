// Loading the city map against loading the Parking fight, with the game's own assets: the
// file read and parse, the build of every object, the creation hooks, and the first frame
// (first-frame hooks, the navigation mesh bake from the level colliders).
//
//   BM_FirstLoad/<scene>: a fresh engine each time (no parse or bake kept from before), as
//     the first visit of a run.
//   BM_LoadAgain/<scene>: the same engine loading the scene again, as a player coming back
//     to it (the file's parse and the mesh build are taken again when they are unchanged).
//
// Both start from the start scene's persistent objects (progress store, level catalogue),
// as the game does, and count its creation outside the timing.
//
// `city_load --count first|again <scene> <n>` makes n such loads outside the benchmark
// library, for an instruction count of LoadAndFirstFrame under callgrind, which the load of a
// shared machine does not move (bench/README.md, "The city map").
#include "platform/assets/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/io/DataFolder.h"
#include "platform/services/EngineServices.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace pb {
namespace {

std::unique_ptr<Engine> Started() {
    auto engine = std::make_unique<Engine>();
    EngineServices::Start(*engine);
    SceneManager::LoadScene("Start");
    return engine;
}

void Setup() {
    Log::SetConsoleLevel(LogLevel::Error);
    Assets::SetRoot(PB_GAME_ASSETS);
    static const std::filesystem::path data = [] {
        auto p = std::filesystem::temp_directory_path() / "pb-city-load-bench";
        std::filesystem::create_directories(p);
        return p;
    }();
    DataFolder::SetPath(data);
}

// noinline: callgrind counts the instructions of this function by its name.
[[gnu::noinline]] void LoadAndFirstFrame(Engine& engine, const std::string& scene, benchmark::State* state) {
    SceneManager::LoadScene(scene);
    engine.RunFrames(1);
    if (state && SceneManager::ActiveSceneName() != scene) state->SkipWithError(("scene " + scene + " did not load").c_str());
}

void BM_FirstLoad(benchmark::State& state, const std::string& scene) {
    Setup();
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<Engine> engine = Started();
        state.ResumeTiming();
        LoadAndFirstFrame(*engine, scene, &state);
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
}

void BM_LoadAgain(benchmark::State& state, const std::string& scene) {
    Setup();
    std::unique_ptr<Engine> engine = Started();
    LoadAndFirstFrame(*engine, scene, &state);
    for (auto _ : state) {
        state.PauseTiming();
        SceneManager::LoadScene("MainMenu");  // another scene in between, as in the game
        engine->RunFrames(1);
        state.ResumeTiming();
        LoadAndFirstFrame(*engine, scene, &state);
    }
}

BENCHMARK_CAPTURE(BM_FirstLoad, Parking, std::string("Parking"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstLoad, City, std::string("City"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadAgain, Parking, std::string("Parking"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadAgain, City, std::string("City"))->Unit(benchmark::kMillisecond);

// n loads of `scene`, each after a fresh engine (first) or after the main menu (again).
int Count(const std::string& mode, const std::string& scene, int n) {
    Setup();
    benchmark::State* none = nullptr;
    std::unique_ptr<Engine> engine = Started();
    if (mode == "again") {
        SceneManager::LoadScene(scene);
        engine->RunFrames(1);
    }
    for (int i = 0; i < n; ++i) {
        if (mode == "first") {
            engine.reset();
            engine = Started();
        } else {
            SceneManager::LoadScene("MainMenu");
            engine->RunFrames(1);
        }
        LoadAndFirstFrame(*engine, scene, none);
    }
    return SceneManager::ActiveSceneName() == scene ? 0 : 1;
}

}  // namespace
}  // namespace pb

int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "--count") return pb::Count(argv[2], argv[3], std::stoi(argv[4]));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
