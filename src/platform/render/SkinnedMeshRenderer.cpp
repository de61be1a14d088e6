#include "platform/render/SkinnedMeshRenderer.h"

#include "platform/assets/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshRenderer.h"

#include <type_traits>
#include <typeinfo>

namespace pb {

// No designer-set fields (the macro expects some).
namespace {
[[maybe_unused]] const bool registered =
    Registry::RegisterComponent<SkinnedMeshRenderer>("SkinnedMeshRenderer", [](TypeBuilder<SkinnedMeshRenderer>&) {});
}

namespace {

// Calls f for every enabled mesh renderer on `t`'s object and below it, skipping
// inactive objects; stops early when f returns true.
// MeshRenderer is final: a component is one exactly when its registered type is (or, for
// one added in code before the registry linked it, its dynamic type), which is cheaper to
// ask than a dynamic_cast through the class hierarchy for every component of a figure (the
// camera asks for the player's bounds every frame).
bool IsMeshRenderer(const Component& c) {
    static_assert(std::is_final_v<MeshRenderer>);
    static const TypeInfo* info = Registry::Of<MeshRenderer>();
    const TypeInfo* t = c.Type();
    return t ? t == info : typeid(c) == typeid(MeshRenderer);
}

template <class F> bool ForEachPart(const Transform& t, F&& f) {
    GameObject& go = t.gameObject();
    if (!go.activeInHierarchy()) return false;
    for (Component* c : go.components())
        if (IsMeshRenderer(*c))
            if (auto& r = static_cast<MeshRenderer&>(*c); r.enabled())
                if (f(r)) return true;
    for (const Transform* child : t.children())
        if (ForEachPart(*child, f)) return true;
    return false;
}

}  // namespace

Bounds SkinnedMeshRenderer::bounds() const {
    bool any = false;
    Bounds out;
    ForEachPart(transform(), [&](const MeshRenderer& r) {
        if (!r.mesh) return false;
        Bounds b = r.bounds();
        if (any) {
            out.Encapsulate(b);
        } else {
            out = b;
            any = true;
        }
        return false;
    });
    if (!any) out = Bounds(transform().position(), Vector3::zero());
    return out;
}

bool SkinnedMeshRenderer::isVisible() const {
    if (!isActiveAndEnabled()) return false;
    return ForEachPart(transform(), [](const MeshRenderer& r) { return r.isVisible(); });
}

int SkinnedMeshRenderer::partCount() const {
    int n = 0;
    ForEachPart(transform(), [&](const MeshRenderer& r) {
        if (r.mesh) ++n;
        return false;
    });
    return n;
}

}  // namespace pb
