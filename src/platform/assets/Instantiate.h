#pragma once
// Cloning. A clone copies the designer-set (registered) fields of every component;
// runtime state starts fresh. References that lead inside the cloned tree point at the
// clone's own objects; references outward stay. The whole tree is built first, then
// OnCreate/OnEnable run for the active objects before the call returns. The clone's root
// is named after the original with "(Clone)" appended.
#include "platform/assets/AssetRef.h"
#include "platform/assets/Codec.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

#include <string>
#include <utility>
#include <vector>

namespace pb {

class Cloner {
public:
    // A detached copy (no scene, no hooks) of `src` and its subtree, with the same name.
    static GameObject& CloneDetached(const GameObject& src, CloneContext& ctx);
    // A new detached object (for loaders); room for `componentCapacity` components
    // (the Transform included) is made at once.
    static GameObject& NewDetached(std::string name, size_t componentCapacity = 1);
    // Places a detached tree: under `parent` (local values kept) or as a root of the
    // active scene, and runs its activation hooks.
    static void Place(GameObject& go, Transform* parent);
    static void DeleteDetached(GameObject& go);
};

// Without a parent the clone is a root placed where the original is in the world; with
// one it keeps the original's local values under that parent.
GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject& Instantiate(const GameObject& original, Vector3 position, Quaternion rotation, Transform* parent = nullptr);
// Clones a template; AssetError when the template cannot be loaded.
GameObject& Instantiate(const Prefab& prefab, Transform* parent = nullptr);
GameObject& Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation, Transform* parent = nullptr);

namespace detail {
Component* CloneCounterpart(const GameObject& original, GameObject& clone, const Component& c);
[[noreturn]] void ThrowMissingComponent(const std::string& prefab, const std::type_info& type);
}  // namespace detail

// Clones the object that carries `component` and returns the clone's matching component.
template <class T> T& Instantiate(const T& component, Transform* parent = nullptr) {
    GameObject& clone = Instantiate(component.gameObject(), parent);
    return *static_cast<T*>(detail::CloneCounterpart(component.gameObject(), clone, component));
}

template <class T> T& Instantiate(const PrefabOf<T>& prefab, Transform* parent = nullptr) {
    GameObject& clone = Instantiate(static_cast<const Prefab&>(prefab), parent);
    T* c = clone.GetComponent<T>();
    if (!c) detail::ThrowMissingComponent(prefab.path, typeid(T));
    return *c;
}

}  // namespace pb
