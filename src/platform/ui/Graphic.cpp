/*
 * Registers enabled graphics for raycasts and answers whether one takes a pointer at a point,
 * testing its own state first, then its canvas and rectangle.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ComponentLookup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"

namespace pb {

RectTransform* Graphic::rectTransform() const { return detail::FindExact<RectTransform>(gameObject()); }

Canvas* Graphic::canvas() const { return Canvas::RootOf(gameObject()); }

Canvas* Graphic::PointerCanvasAt(Vector2 screenPoint) const {
    if (!raycastTarget || !isActiveAndEnabled()) return nullptr;
    RectTransform* rt = rectTransform();
    if (!rt) return nullptr;
    // Filled in by ComputePlacement; still null afterwards means there is no canvas to take the
    // pointer.
    Canvas* c = nullptr;
    Rect r = RectTransform::ScreenRectOf(rt->ComputePlacement(c));
    if (!c || !c->isActiveAndEnabled()) return nullptr;
    return r.width > 0 && r.height > 0 && r.Contains(screenPoint) ? c : nullptr;
}

void Graphic::OnEnable() { EventSystem::Get().AddGraphic(*this); }

void Graphic::OnDisable() {
    // Uses TryGet so that disabling a graphic doesn't create an event system.
    if (EventSystem* es = EventSystem::TryGet()) es->RemoveGraphic(*this);
}

}  // namespace pb
