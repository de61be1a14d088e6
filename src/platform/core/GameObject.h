#pragma once
// A node of the scene graph: name, tag, layer, own active flag, a Transform and a list
// of components. `activeInHierarchy` is the own flag and every ancestor's.
#include "platform/core/Object.h"

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace pb {

class Component;
class Transform;
class Scene;

class GameObject final : public Object {
public:
    // A new, active object at the world origin: under `parent` when given, otherwise a
    // root of the active scene.
    static GameObject& Create(std::string name = "GameObject", Transform* parent = nullptr);

    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform& transform() const { return *transform_; }
    Scene* scene() const { return scene_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool CompareTag(std::string_view t) const { return tag == t; }
    bool IsPendingDestroy() const { return pendingDestroy_; }

    // "Root/Child/This", for messages and lookups.
    std::string Path() const;

    // Components, the Transform first.
    const std::vector<Component*>& components() const { return components_; }

    template <class T, class... Args> T& AddComponent(Args&&... args);
    // Adds an already constructed component (the registry's factories use this).
    Component& AddComponent(std::unique_ptr<Component> c);

    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    // This object first, then its descendants depth first; inactive ones only on request.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // This object first, then its ancestors.
    template <class T> T* GetComponentInParent() const;

private:
    friend class Engine;
    friend class Transform;
    friend class SceneManager;
    friend class Scene;
    friend class Object;
    friend class Cloner;
    explicit GameObject(std::string n, size_t componentCapacity = 1);

    // Sets activeInHierarchy and the copy of it that each component keeps.
    void SetActiveInHierarchy(bool active);

    template <class T> void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

    Transform* transform_ = nullptr;
    std::vector<Component*> components_;  // owned
    Scene* scene_ = nullptr;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool pendingDestroy_ = false;
};

}  // namespace pb

#include "platform/core/Component.h"

namespace pb {

namespace detail {
// Hierarchy access without needing Transform complete here (the headers include each other).
const std::vector<Transform*>& ChildrenOf(const Transform& t);
const Transform* ParentOf(const Transform& t);
GameObject& OwnerOf(const Transform& t);
}  // namespace detail

template <class T, class... Args> T& GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    AddComponent(std::unique_ptr<Component>(std::move(c)));
    return ref;
}

template <class T> T* GameObject::GetComponent() const {
    for (Component* c : components_)
        if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
}

template <class T> std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (Component* c : components_)
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    return out;
}

template <class T> void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (Component* c : components_)
        if (auto* t = dynamic_cast<T*>(c)) {
            out.push_back(t);
            if (firstOnly) return;
        }
    for (Transform* child : detail::ChildrenOf(*transform_)) {
        detail::OwnerOf(*child).CollectInChildren(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

template <class T> T* GameObject::GetComponentInChildren(bool includeInactive) const {
    // The same walk as CollectInChildren with firstOnly, without a vector: game code calls
    // this every frame, and a frame should not allocate.
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : detail::ChildrenOf(*transform_))
        if (T* t = detail::OwnerOf(*child).GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T> std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, false);
    return out;
}

template <class T> T* GameObject::GetComponentInParent() const {
    for (const Transform* t = transform_; t; t = detail::ParentOf(*t))
        if (T* c = detail::OwnerOf(*t).GetComponent<T>()) return c;
    return nullptr;
}

}  // namespace pb

#include "platform/core/Transform.h"
