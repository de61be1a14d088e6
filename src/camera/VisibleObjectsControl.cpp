#include "camera/VisibleObjectsControl.h"

#include "platform/assets/Assets.h"
#include "platform/assets/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

#include <algorithm>

namespace pb {

bool VisibleObjectsControl::CanHide(const Collider& other) const {
    const GameObject& go = other.gameObject();
    if (go.CompareTag("Player") || go.CompareTag("Enemy")) return false;
    if (go.layer == Assets::LayerIndex("Player")) return false;
    return go.layer != Assets::LayerIndex("City");
}

void VisibleObjectsControl::OnTriggerEnter(Collider& other) {
    if (!CanHide(other)) return;
    GameObject& go = other.gameObject();
    if (!go.activeSelf()) return;
    hidden.push_back({&go, &other});
    go.SetActive(false);
}

void VisibleObjectsControl::OnTriggerExit(Collider& other) {
    // A collider that left the physics world because its object went inactive (our own
    // hiding does that) or is going away has not been left by the volume: only a real
    // separation shows an object again.
    if (!other.isActiveAndEnabled() || other.gameObject().IsPendingDestroy()) return;
    if (!CanHide(other)) return;
    GameObject& go = other.gameObject();
    hidden.erase(std::remove_if(hidden.begin(), hidden.end(), [&go](const Hidden& h) { return h.object == &go; }),
                 hidden.end());
    go.SetActive(true);
}

bool VisibleObjectsControl::OverlapsVolume(const Collider& c) const {
    const Bounds b = c.bounds();
    for (const Collider* mine : gameObject().GetComponentsInChildren<Collider>())
        if (mine->isTrigger && mine->enabled() && mine->bounds().Intersects(b)) return true;
    return false;
}

void VisibleObjectsControl::LateUpdate() {
    if (hidden.empty()) return;
    std::vector<Ref<GameObject>> clear;
    size_t keep = 0;
    for (size_t i = 0; i < hidden.size(); ++i) {
        const Hidden h = hidden[i];
        GameObject* go = h.object.Get();
        const Collider* c = h.collider.Get();
        // Gone, or shown again by someone else (physics then sees it again): not ours now.
        if (!go || !c || go->activeSelf()) continue;
        if (OverlapsVolume(*c))
            hidden[keep++] = h;
        else
            clear.push_back(h.object);
    }
    hidden.resize(keep);
    // Shown after the list is settled: activation runs the object's own hooks.
    for (Ref<GameObject>& go : clear)
        if (GameObject* g = go.Get()) g->SetActive(true);
}

REGISTER_COMPONENT(VisibleObjectsControl);

}  // namespace pb
