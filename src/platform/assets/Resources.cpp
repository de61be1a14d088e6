#include "platform/assets/Resources.h"

#include "platform/assets/Assets.h"
#include "platform/assets/SceneLoader.h"
#include "platform/core/AssetCache.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/io/Files.h"

namespace pb {
namespace {

struct Template {
    Ref<GameObject> root;   // empty until it is built, and once it is destroyed
    bool building = false;  // guards against a prefab that contains an instance of itself
};

// The templates of this engine run. Building one opens the cache again for the templates
// it places, so it takes no lock: templates are built on the main thread.
using TemplateCache = AssetCache<std::string, Template,
                                 AssetCacheOptions{.scope = AssetScope::FolderAndRun, .threads = AssetThreads::One}>;

TemplateCache& Cache() {
    static TemplateCache c;
    return c;
}

}  // namespace

GameObject& Resources::RequirePrefab(std::string_view path) {
    if (!detail::IsValidAssetName(path)) throw AssetError("invalid resource path '" + std::string(path) + "'");
    auto templates = Cache().Open(Assets::Root());
    if (const Template* t = templates.Find(path)) {
        if (GameObject* go = t->root.Get()) return *go;
        if (t->building) throw AssetError("prefab '" + std::string(path) + "' contains an instance of itself");
    }
    auto file = Assets::FileFor("resources", path);
    if (!Files::Leads(file)) throw AssetError("no prefab '" + std::string(path) + "' (" + file.string() + ")");
    Json doc = Assets::ReadJson(file);
    templates.Add(path, Template{nullptr, true});
    GameObject* go = nullptr;
    try {
        go = &SceneLoader::BuildPrefab(doc, file.string());
    } catch (...) {
        templates.Add(path, Template{});
        throw;
    }
    templates.Add(path, Template{});
    Engine& e = Engine::Get();
    e.AddRoot(e.TemplateScene(), *go);
    templates.Add(path, Template{go, false});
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
    if (!detail::IsValidAssetName(path)) return false;
    return Files::Leads(Assets::FileFor("resources", path));
}

}  // namespace pb
