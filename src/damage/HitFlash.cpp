/*
 * Whitens the meshes of a fighter's figure and puts their colours back when a real-time countdown
 * ends. Flash finds or adds the component and calls Start, which saves the colours that Restore
 * later writes back, from LateUpdate or on disabling.
 */
#include "damage/HitFlash.h"

#include "platform/assets/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace pb {

REGISTER_COMPONENT(HitFlash);

void HitFlash::Flash(GameObject& fighter) {
    HitFlash* f = fighter.GetComponent<HitFlash>();
    if (!f) f = &fighter.AddComponent<HitFlash>();
    f->Start();
}

void HitFlash::Start() {
    // A hit during a flash only refills the timer: saving again would record the whitened colours
    // as the originals.
    if (left <= 0) {
        // The figure is the first child's first child (Body/Skin): its meshes, not the
        // pillows in the hand, whose colours the pillow code sets.
        parts.clear();
        Transform* body = transform().childCount() > 0 ? transform().GetChild(0) : nullptr;
        Transform* skin = body && body->childCount() > 0 ? body->GetChild(0) : nullptr;
        if (skin)
            for (MeshRenderer* r : skin->gameObject().GetComponentsInChildren<MeshRenderer>())
                parts.push_back({Ref<MeshRenderer>(r), r->material().color});
        for (Part& p : parts) {
            const Color c = p.colour;
            // A channel at 0.2 becomes 0.2 + 0.8 * 0.55 = 0.64; alpha stays.
            p.renderer->material().color = {c.r + (1 - c.r) * kWhiten, c.g + (1 - c.g) * kWhiten, c.b + (1 - c.b) * kWhiten, c.a};
        }
    }
    left = kSeconds;
}

void HitFlash::Restore() {
    for (const Part& p : parts)
        if (MeshRenderer* r = p.renderer.Get()) r->material().color = p.colour;
    parts.clear();
    left = 0;
}

void HitFlash::LateUpdate() {
    if (left <= 0) return;
    left -= Time::unscaledDeltaTime();
    if (left <= 0) Restore();
}

void HitFlash::OnDisable() {
    // Otherwise the figure would stay whitened.
    if (left > 0) Restore();
}

}  // namespace pb
