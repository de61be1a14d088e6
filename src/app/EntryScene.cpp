/*
 * Loads the named scene, going through the start scene first when the named one has no SystemData
 * component anywhere in its JSON. The search walks the parsed file recursively before either scene
 * is loaded.
 */
#include "app/EntryScene.h"

#include "platform/assets/AssetError.h"
#include "platform/assets/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"

#include <string_view>

namespace pb {

namespace {

// True when some object of the scene file carries a component of that type.
bool HasComponent(const Json& node, std::string_view type) {
    if (node.is_object()) {
        // A "type" that is missing or not a string is no match, and the search goes on into the
        // object's values.
        if (const auto t = node.find("type"); t != node.end() && t->is_string() && t->get<std::string>() == type)
            return true;
        for (const auto& [key, value] : node.items())
            if (HasComponent(value, type)) return true;
    } else if (node.is_array()) {
        for (const auto& value : node)
            if (HasComponent(value, type)) return true;
    }
    return false;
}

bool BringsItsOwnStore(const std::string& scene) {
    try {
        return HasComponent(Assets::ReadJson(Assets::FileFor("scenes", scene)), "SystemData");
    } catch (const AssetError&) {
        return true;
    }
}

}  // namespace

void LoadEntryScene(const std::string& scene) {
    // The scene file is read last, so naming the start scene itself, or having no start scene,
    // skips that read.
    if (scene != kStartScene && SceneManager::SceneExists(kStartScene) && !BringsItsOwnStore(scene)) {
        Log::Info("Scene '{}' is entered through '{}' (its progress store and level catalogue)", scene, kStartScene);
        SceneManager::LoadScene(kStartScene);
    }
    SceneManager::LoadScene(scene);
}

}  // namespace pb
