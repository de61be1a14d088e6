/*
 * Clones trees of game objects in two passes. The first builds the objects, transforms and fresh
 * components and records each original with its copy in the CloneContext; the second copies the
 * registered fields, when even a reference to a later sibling can be mapped. The result stays
 * detached until Place puts it under a parent or into the scene, so name and position are settled
 * before the activation hooks run. Prefabs take the same path with their template as the original.
 */
#include "platform/assets/Instantiate.h"

#include "platform/assets/AssetError.h"
#include "platform/assets/Registry.h"
#include "platform/assets/Resources.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

namespace pb {
namespace {

struct ComponentPair {
    const Component* src;
    Component* dst;
};

GameObject& CloneNode(const GameObject& src, CloneContext& ctx, std::vector<ComponentPair>& pairs) {
    GameObject& go = Cloner::NewDetached(src.name, src.components().size());
    go.tag = src.tag;
    go.layer = src.layer;
    if (!src.activeSelf()) go.SetActive(false);
    const Transform& st = src.transform();
    Transform& t = go.transform();
    t.SetLocalPosition(st.localPosition());
    t.SetLocalRotation(st.localRotation());
    t.SetLocalScale(st.localScale());
    ctx.Add(&src, &go);
    ctx.Add(&st, &t);
    for (Component* c : src.components()) {
        // NewDetached has already given the copy its Transform, whose values were set above.
        if (c == &st) continue;
        const TypeInfo* type = c->Type();
        if (!type) {
            Log::Error("Cannot clone component {} on '{}': its type is not registered", c->TypeName(), src.Path());
            continue;
        }
        Component& copy = go.AddComponent(Registry::Create(*type));
        if (!c->enabled()) copy.SetEnabled(false);
        ctx.Add(c, &copy);
        pairs.push_back({c, &copy});
    }
    for (Transform* child : st.children()) {
        GameObject& cc = CloneNode(child->gameObject(), ctx, pairs);
        cc.transform().SetParent(&t, false);
    }
    return go;
}

}  // namespace

GameObject& Cloner::NewDetached(std::string name, size_t componentCapacity) {
    // Nothing owns the new object yet; the caller has to place it in a tree or scene or pass it to
    // DeleteDetached.
    return *new GameObject(std::move(name), componentCapacity);
}

GameObject& Cloner::CloneDetached(const GameObject& src, CloneContext& ctx) {
    // The list of copied components is kept between clones (a field copy cannot clone
    // again, but a nested call would simply find the spare list taken and make its own).
    static std::vector<ComponentPair> spare;
    std::vector<ComponentPair> pairs;
    pairs.swap(spare);
    pairs.clear();
    GameObject& root = CloneNode(src, ctx, pairs);
    for (auto& p : pairs) {
        const TypeInfo& type = *p.src->Type();
        void* dst = type.self(p.dst);
        // The const_cast is needed because self takes a mutable Component*; the field's Copy gets
        // the source as const again.
        const void* from = type.self(const_cast<Component*>(p.src));
        type.ForEachField([&](const FieldBase& f) { f.Copy(dst, from, ctx); });
    }
    // Cleared before it is put back, so that the spare list holds no component pointers between
    // clones; of two lists the one with more room is kept.
    pairs.clear();
    if (pairs.capacity() > spare.capacity()) pairs.swap(spare);
    return root;
}

void Cloner::Place(GameObject& go, Transform* parent) {
    Engine& e = Engine::Get();
    if (parent) {
        go.transform().SetParent(parent, false);  // activates when the parent is active
    } else {
        // The root joins the active scene before its hooks run.
        e.AddRoot(e.ActiveScene(), go);
        e.Awaken(go);
    }
}

void Cloner::DeleteDetached(GameObject& go) { delete &go; }

GameObject& Instantiate(const GameObject& original, Transform* parent) {
    CloneContext ctx;
    GameObject& clone = Cloner::CloneDetached(original, ctx);
    clone.name += "(Clone)";
    if (!parent) {
        // The clone has no parent here, so its local values are its world values, and the
        // original's world placement can be stored directly.
        clone.transform().SetLocalPosition(original.transform().position());
        clone.transform().SetLocalRotation(original.transform().rotation());
    }
    Cloner::Place(clone, parent);
    return clone;
}

GameObject& Instantiate(const GameObject& original, Vector3 position, Quaternion rotation, Transform* parent) {
    CloneContext ctx;
    GameObject& clone = Cloner::CloneDetached(original, ctx);
    clone.name += "(Clone)";
    // The world placement is turned into local values first, so that the hooks already
    // see the clone where it belongs.
    if (parent) {
        clone.transform().SetLocalPosition(parent->InverseTransformPoint(position));
        // Undoes the parent's rotation first: under a parent turned 90 degrees about y, a wanted
        // 120 degrees about y becomes a local 30.
        clone.transform().SetLocalRotation(Quaternion::Inverse(parent->rotation()) * rotation);
    } else {
        clone.transform().SetLocalPosition(position);
        clone.transform().SetLocalRotation(rotation);
    }
    Cloner::Place(clone, parent);
    return clone;
}

GameObject& Instantiate(const Prefab& prefab, Transform* parent) { return Instantiate(prefab.Template(), parent); }

GameObject& Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation, Transform* parent) {
    return Instantiate(prefab.Template(), position, rotation, parent);
}

GameObject& Prefab::Template() const { return Resources::RequirePrefab(path); }

namespace detail {
Component* CloneCounterpart(const GameObject& original, GameObject& clone, const Component& c) {
    if (&c == &original.transform()) return &clone.transform();
    // A clone leaves out unregistered components, so positions in the lists may differ:
    // the counterpart is the clone's n-th component of the same registered type.
    if (const TypeInfo* type = c.Type()) {
        // If c is the second of two components of its type, ordinal ends at 1; in the clone the
        // first match lowers it to 0 and the second is returned. The type is compared first, so
        // components of other types do not count.
        int ordinal = 0;
        for (const Component* o : original.components()) {
            if (o == &c) break;
            if (o->Type() == type) ++ordinal;
        }
        for (Component* k : clone.components())
            if (k->Type() == type && ordinal-- == 0) return k;
    }
    throw AssetError("clone of '" + original.Path() + "' has no counterpart of " + c.TypeName());
}
void ThrowMissingComponent(const std::string& prefab, const std::type_info& type) {
    throw AssetError("prefab '" + prefab + "' has no " + ReadableTypeName(type) + " on its root");
}
}  // namespace detail

}  // namespace pb
