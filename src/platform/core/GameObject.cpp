#include "platform/core/GameObject.h"

#include "platform/core/ComponentTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

#include <algorithm>

namespace pb {

namespace detail {
const std::vector<Transform*>& ChildrenOf(const Transform& t) { return t.children(); }
const Transform* ParentOf(const Transform& t) { return t.parent(); }
GameObject& OwnerOf(const Transform& t) { return t.gameObject(); }
}  // namespace detail

GameObject::GameObject(std::string n, size_t componentCapacity) : name(std::move(n)) {
    // Leaves room for the Transform even when the capacity passed is 0, so the push_back below
    // cannot reallocate after release() has given up ownership.
    components_.reserve(std::max<size_t>(componentCapacity, 1));
    auto t = std::make_unique<Transform>();
    t->gameObject_ = this;
    t->transform_ = t.get();
    transform_ = t.get();
    components_.push_back(t.release());
}

GameObject::~GameObject() {
    // Children first (they are owned through the transform hierarchy), then components.
    std::vector<Transform*> kids = transform_->children_;
    // Walks a copy, so changes to children_ during the deletes cannot disturb the loop.
    for (Transform* k : kids) delete &k->gameObject();
    // Reverse order deletes the Transform last, as the constructor put it first.
    for (auto it = components_.rbegin(); it != components_.rend(); ++it) delete *it;
    components_.clear();
}

GameObject& GameObject::Create(std::string name, Transform* parent) {
    Engine& e = Engine::Get();
    auto* go = new GameObject(std::move(name));
    if (parent) {
        go->transform_->SetParent(parent, false);
    } else {
        e.AddRoot(e.ActiveScene(), *go);
        e.Awaken(*go);
    }
    return *go;
}

void GameObject::SetActiveInHierarchy(bool active) {
    activeInHierarchy_ = active;
    for (Component* c : components_) c->objectActive_ = active;
}

void GameObject::SetActive(bool active) {
    // Without an engine only the own flag changes: no hooks run and activeInHierarchy_ stays as it
    // was.
    if (Engine* e = Engine::TryGet())
        e->SetObjectActive(*this, active);
    else
        activeSelf_ = active;
}

std::string GameObject::Path() const {
    std::vector<const GameObject*> chain;
    for (const Transform* t = transform_; t; t = t->parent()) chain.push_back(&t->gameObject());
    std::string out;
    // The chain runs from this object up, so it is read backwards: This, Child, Root gives
    // "Root/Child/This". Leading empty names add no slash.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!out.empty()) out += '/';
        out += (*it)->name;
    }
    return out;
}

Component& GameObject::AddComponent(std::unique_ptr<Component> c) {
    Component& ref = *c;
    // A component made in code (AddComponent<T>) links to its registered type here, so that
    // it clones, logs its type name and names its empty references like a loaded one (a
    // loaded or cloned one comes linked).
    if (!ref.Type()) ComponentTypes::Adopt(ref);
    c->gameObject_ = this;
    c->transform_ = transform_;
    c->objectActive_ = activeInHierarchy_;
    components_.push_back(c.release());
    if (activeInHierarchy_) {
        // Same hooks as an activation: OnCreate, then OnEnable.
        Engine& e = Engine::Get();
        ref.created_ = true;
        e.OnComponentAdded(ref);
        Engine::Guard(ref, "OnCreate", [&ref] { ref.OnCreate(); });
        if (ref.enabled_ && !ref.enableState_ && activeInHierarchy_) e.SetComponentEnabledNow(ref);
    }
    return ref;
}

void Object::Destroy(GameObject& go) { Engine::Get().QueueDestroy(go); }
void Object::Destroy(Component& c) { Engine::Get().QueueDestroy(c); }

// Searches roots only, inactive ones included; with duplicate names the first in roots_ wins.
GameObject* Scene::FindRoot(const std::string& n) const {
    for (GameObject* go : roots_)
        if (go->name == n) return go;
    return nullptr;
}

}  // namespace pb
