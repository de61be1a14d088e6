#pragma once
// Lookups that the engine tests share: objects by path, and a count of live engine objects
// (game objects and components) to show that nothing was left behind.
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"

#include <string_view>

namespace pb::test {

// "Root/Child/Leaf" among the roots of `scene`, or nullptr.
inline GameObject* FindObject(const Scene& scene, std::string_view path) {
    size_t slash = path.find('/');
    std::string first(path.substr(0, slash));
    GameObject* root = scene.FindRoot(first);
    if (!root || slash == std::string_view::npos) return root;
    Transform* t = root->transform().Find(path.substr(slash + 1));
    return t ? &t->gameObject() : nullptr;
}

inline int LiveObjectCount() {
    int n = 0;
    for (const Object::Slot& s : Object::Slots())
        if (s.object) ++n;
    return n;
}

}  // namespace pb::test
