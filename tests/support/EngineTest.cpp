/*
 * Creates and removes the temporary folders tests write to, and turns JSON text into the engine's
 * active scene.
 */
#include "support/EngineTest.h"

#include <random>

namespace pb::test {

TempDir::TempDir() {
    std::random_device rd;
    for (int i = 0; i < 100; ++i) {
        auto p = std::filesystem::temp_directory_path() / ("pb-test-" + std::to_string(rd()));
        if (std::filesystem::create_directory(p)) {
            path_ = p;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

void EngineTest::LoadSceneText(const std::string& json, const std::string& name) {
    Json doc = Json::parse(json);
    auto roots = SceneLoader::BuildScene(doc, name + ".json");
    // All roots join the scene before the first one is awakened.
    engine->SwitchScene(name, [&](Scene& scene) {
        for (GameObject* go : roots) engine->AddRoot(scene, *go);
        for (GameObject* go : roots) engine->Awaken(*go);
    });
}

}  // namespace pb::test
