// libFuzzer target for the scene loader: the input is a scene file's text. It is parsed
// (nlohmann, no exceptions), built with SceneLoader::BuildScene inside a live engine whose
// assets are the engine test fixtures (tags, layers, prefabs for instances), placed as the
// active scene, cloned once, stepped two frames and torn down. AssetError is the expected
// answer to bad data; anything else (another exception, a crash, a leak, a sanitizer
// report) is a bug.
//
// Assets folder: $PB_FUZZ_ASSETS, else tests/fixtures/engine of the source tree that the
// executable was built in (searched upwards from the executable).
//
// The component types that the fixture files name are registered by the test file below,
// so that prefab instances of the fixtures build here as they do in the tests.
#include "../tests/platform/EngineFixtureTypes.cpp"

#include "platform/assets/AssetError.h"
#include "platform/assets/Assets.h"
#include "platform/assets/Instantiate.h"
#include "platform/assets/SceneLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/services/EngineServices.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

// $PB_FUZZ_ASSETS, else the first folder above the executable that holds the fixtures
// (the executable sits somewhere under build/ of the source tree).
std::filesystem::path FindAssets(const char* argv0) {
    if (const char* env = std::getenv("PB_FUZZ_ASSETS"); env && *env) return env;
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe", ec);
    if (ec) exe = std::filesystem::absolute(argv0);
    const std::filesystem::path fixtures = std::filesystem::path("tests") / "fixtures" / "engine";
    for (std::filesystem::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
        if (std::filesystem::exists(dir / fixtures / "project.json")) return dir / fixtures;
        if (dir == dir.root_path()) break;
    }
    return fixtures;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    std::filesystem::path assets = FindAssets(*argc > 0 ? (*argv)[0] : "");
    if (!std::filesystem::exists(assets / "project.json")) {
        std::fprintf(stderr, "scene_loader: no fixture assets at %s (set PB_FUZZ_ASSETS)\n", assets.string().c_str());
        std::abort();
    }
    pb::Assets::SetRoot(assets);
    pb::Log::SetConsoleLevel(pb::LogLevel::Error);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pb::Json doc = pb::Json::parse(data, data + size, nullptr, false);
    if (doc.is_discarded()) return 0;
    pb::test::FixtureProbe::Journal().clear();
    {
        pb::Engine engine;
        pb::EngineServices::Start(engine);
        std::vector<pb::GameObject*> roots;
        try {
            roots = pb::SceneLoader::BuildScene(doc, "fuzz.json");
        } catch (const pb::AssetError&) {
            return 0;
        }
        engine.SwitchScene("Fuzz", [&](pb::Scene& scene) {
            for (pb::GameObject* go : roots) engine.AddRoot(scene, *go);
            for (pb::GameObject* go : roots) engine.Awaken(*go);
        });
        if (!roots.empty()) pb::Instantiate(*roots.front());
        engine.RunFrames(2);
    }
    pb::test::FixtureProbe::Journal().clear();
    return 0;
}
