/*
 * Finds objects by splitting off the first name as a root and passing the rest to Transform::Find;
 * the other lookups build on that one.
 */
#include "support/ObjectPaths.h"

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"

namespace pb::test {

GameObject* FindObject(const Scene& scene, std::string_view path) {
    const size_t slash = path.find('/');
    // For "Player/Attack" this takes "Player"; without a slash, substr(0, npos) yields the whole
    // path.
    GameObject* root = scene.FindRoot(std::string(path.substr(0, slash)));
    if (!root || slash == std::string_view::npos) return root;
    Transform* t = root->transform().Find(path.substr(slash + 1));
    return t ? &t->gameObject() : nullptr;
}

GameObject* FindObject(std::string_view path) {
    Engine& engine = Engine::Get();
    if (GameObject* go = FindObject(engine.ActiveScene(), path)) return go;
    return FindObject(engine.PersistentScene(), path);
}

GameObject& ObjectAt(std::string_view path) {
    GameObject* go = FindObject(path);
    if (!go) throw std::runtime_error("no object '" + std::string(path) + "'");
    return *go;
}

}  // namespace pb::test
