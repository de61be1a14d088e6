/*
 * Switches the graphics under its object off while the overlay is active in the hierarchy and on
 * again afterwards, acting only when that state changes.
 */
#include "ui/YieldToOverlay.h"

#include "platform/assets/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Graphic.h"

namespace pb {

REGISTER_COMPONENT(YieldToOverlay, FIELD(overlay));

void YieldToOverlay::LateUpdate() {
    const bool shown = overlay && overlay->activeInHierarchy();
    if (shown == yielding) return;
    yielding = shown;
    Show(!shown);
}

// Otherwise graphics hidden here would stay off once LateUpdate stops running.
void YieldToOverlay::OnDisable() {
    if (!yielding) return;
    yielding = false;
    Show(true);
}

void YieldToOverlay::Show(bool visible) {
    for (Graphic* g : gameObject().GetComponentsInChildren<Graphic>(true)) g->SetEnabled(visible);
}

}  // namespace pb
