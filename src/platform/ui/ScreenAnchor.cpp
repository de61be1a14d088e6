/*
 * Keeps an interface element over a world point by projecting the point to pixels, shifting and
 * clamping it there, then converting it back to an anchoredPosition. Enabling joins the layout's
 * list, and the layout then calls the longest Place overload, to which the shorter ones lead when
 * there is a camera. Each placement ends in Show, which hides by zero scale.
 */
#include "platform/ui/ScreenAnchor.h"

#include "platform/assets/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/input/Screen.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenAnchorLayout.h"

#include <algorithm>

namespace pb {

void ScreenAnchor::OnEnable() {
    shownScale = transform().localScale();
    inView = true;
    ScreenAnchorLayout::Get().Add(*this);
}

void ScreenAnchor::OnDisable() {
    if (ScreenAnchorLayout* layout = ScreenAnchorLayout::Find()) layout->Remove(*this);
    Show(true);
}

// Acts only on a change: a second hide would save the zero scale as shownScale and lose the real
// one. A scale set while hidden is overwritten on return.
void ScreenAnchor::Show(bool show) {
    if (show == inView) return;
    if (!show) shownScale = transform().localScale();
    inView = show;
    transform().SetLocalScale(show ? shownScale : Vector3{0, 0, 0});
}

RectTransform* ScreenAnchor::FindRect() {
    if (RectTransform* r = rect_.Get()) return r;
    RectTransform* r = gameObject().GetComponent<RectTransform>();
    rect_ = r;
    return r;
}

void ScreenAnchor::Place() { Place(Camera::main()); }

void ScreenAnchor::Place(const Camera* camera) {
    if (!camera) {
        FindRect();
        Show(false);
        return;
    }
    RectTransform::LayoutPass pass(Screen::size());
    Place(*camera, camera->MakeDrawnScreenProjection(), pass);
}

void ScreenAnchor::Place(const Camera& camera, const Camera::ScreenProjection& projection,
                         RectTransform::LayoutPass& pass) {
    RectTransform* rect = FindRect();
    if (!rect) {
        Show(false);
        return;
    }
    const Transform* t = target.Get();
    const Vector3 world = (t ? t->position() : transform().position()) + worldOffset;
    // Stored before the near-plane test, so it also updates for points that end up hidden.
    lastScreenPoint = projection.WorldToScreenPoint(world);
    const bool inFront = camera.orthographic ? lastScreenPoint.z >= camera.nearClipPlane
                                             : lastScreenPoint.z > camera.nearClipPlane;
    if (!inFront) {
        Show(false);
        return;
    }
    Vector2 screen{lastScreenPoint.x, lastScreenPoint.y};
    if (screenOffset.x != 0 || screenOffset.y != 0 || keepOnScreen) {
        const Canvas* canvas = rect->RootCanvas();
        const float scale = canvas ? pass.ScaleOf(*canvas) : 1.0f;
        screen = screen + screenOffset * scale;
        if (keepOnScreen) {
            const Vector2 size = Screen::size();
            // In pixels, margin included: sizeDelta.x 100, margin 10 and scale 2 give 120, so a
            // 1000-pixel-wide screen holds x in 120..880.
            const float halfW = rect->sizeDelta.x * scale / 2 + margin * scale;
            const float halfH = rect->sizeDelta.y * scale / 2;
            const float low = halfH + margin * scale, high = size.y - halfH - std::max(margin, topMargin) * scale;
            // std::clamp needs ordered bounds; an element too large for an axis keeps its
            // unclamped position there.
            if (size.x > 2 * halfW) screen.x = std::clamp(screen.x, halfW, size.x - halfW);
            if (high > low) screen.y = std::clamp(screen.y, low, high);
        }
    }
    Vector2 anchored;
    // On failure the old anchoredPosition stays, and the element is still shown.
    if (rect->AnchoredPositionFor(screen, anchored, pass)) rect->anchoredPosition = anchored;
    Show(true);
}

REGISTER_COMPONENT(ScreenAnchor, FIELD(target), FIELD(worldOffset), FIELD(screenOffset), FIELD(keepOnScreen),
                   FIELD(margin), FIELD(topMargin));

}  // namespace pb
