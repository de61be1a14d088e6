/*
 * Builds a prefab's object tree on first request, parks it in the engine's template scene and
 * hands out that same tree afterwards. RequirePrefab does the work through one static cache, and
 * LoadPrefab turns its AssetError into a log line. Loading is re-entrant: a prefab that holds
 * another one comes back into RequirePrefab while the outer one is still being built.
 */
#include "platform/assets/Resources.h"

#include "platform/assets/Assets.h"
#include "platform/assets/SceneLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

#include <map>
#include <set>

namespace pb {
namespace {

struct TemplateCache {
    uint64_t epoch = 0;
    std::filesystem::path root;
    std::map<std::string, Ref<GameObject>, std::less<>> templates;
    std::set<std::string, std::less<>> loading;  // guards against a prefab that contains itself
};

TemplateCache& Cache() {
    static TemplateCache c;
    auto epoch = Engine::Epoch();
    // Checked on each access, so templates of an earlier engine run or another assets folder are
    // not returned.
    if (c.epoch != epoch || c.root != Assets::Root()) {
        c.templates.clear();
        c.loading.clear();
        c.epoch = epoch;
        c.root = Assets::Root();
    }
    return c;
}

}  // namespace

GameObject& Resources::RequirePrefab(std::string_view path) {
    if (!detail::IsValidAssetName(path)) throw AssetError("invalid resource path '" + std::string(path) + "'");
    TemplateCache& c = Cache();
    auto it = c.templates.find(path);
    // The Ref may have lost its object; the file is then loaded again and the entry replaced.
    if (it != c.templates.end())
        if (GameObject* go = it->second.Get()) return *go;
    // If A holds B and B holds A, the set is {A, B} when A is asked for again, which ends the
    // recursion here.
    if (c.loading.count(path)) throw AssetError("prefab '" + std::string(path) + "' contains an instance of itself");
    auto file = Assets::FileFor("resources", path);
    if (!std::filesystem::exists(file)) throw AssetError("no prefab '" + std::string(path) + "' (" + file.string() + ")");
    Json doc = Assets::ReadJson(file);
    c.loading.insert(std::string(path));
    GameObject* go = nullptr;
    try {
        go = &SceneLoader::BuildPrefab(doc, file.string());
    } catch (...) {
        // A name left behind would make the next attempt report a prefab that contains itself.
        c.loading.erase(std::string(path));
        throw;
    }
    c.loading.erase(std::string(path));
    Engine& e = Engine::Get();
    e.AddRoot(e.TemplateScene(), *go);
    c.templates[std::string(path)] = go;
    return *go;
}

GameObject* Resources::LoadPrefab(std::string_view path) {
    try {
        return &RequirePrefab(path);
    } catch (const AssetError& e) {
        Log::Error("Resources: {}", e.what());
        return nullptr;
    }
}

bool Resources::Exists(std::string_view path) {
    // Looks only for the file; a broken one still counts as existing.
    if (!detail::IsValidAssetName(path)) return false;
    return std::filesystem::exists(Assets::FileFor("resources", path));
}

}  // namespace pb
