/*
 * Turns each input poll into pointer callbacks for the interface. AfterInputPoll feeds the
 * touches, then mouse button 0, into Press, Move and Release, which share one Pointer record per
 * id. Press raycasts and fixes the objects that may get the up, click and drag calls; Move and
 * Release work with those choices wherever the pointer goes. Raycast picks the frontmost
 * registered graphic under the point, and the templates find handlers up the hierarchy and call
 * them.
 */
#include "platform/ui/EventSystem.h"

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/InputModule.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/IBeginDragHandler.h"
#include "platform/ui/IDragHandler.h"
#include "platform/ui/IEndDragHandler.h"
#include "platform/ui/IPointerClickHandler.h"
#include "platform/ui/IPointerDownHandler.h"
#include "platform/ui/IPointerUpHandler.h"

#include <algorithm>
#include <memory>

namespace pb {
namespace {

// A disabled handler does not count, so the search in HandlerObject passes over its object and
// goes on to the parent.
template <class Handler> bool HasHandler(const GameObject& go) {
    for (Component* c : go.components())
        if (dynamic_cast<Handler*>(c) && c->isActiveAndEnabled()) return true;
    return false;
}

// `go` or its nearest ancestor with an enabled handler of this kind.
template <class Handler> GameObject* HandlerObject(GameObject* go) {
    for (; go; go = go->transform().parent() ? &go->transform().parent()->gameObject() : nullptr)
        if (HasHandler<Handler>(*go)) return go;
    return nullptr;
}

// Calls every enabled handler of this kind on `go`, each guarded like an engine hook.
template <class Handler, class Call> void Send(GameObject& go, const char* hook, Call call) {
    // By index: a handler may add components to its object.
    for (size_t i = 0; i < go.components().size(); ++i) {
        Component* c = go.components()[i];
        auto* h = dynamic_cast<Handler*>(c);
        // Checked just before each call, so a handler that an earlier one disabled is skipped.
        if (!h || !c->isActiveAndEnabled()) continue;
        Engine::Guard(*c, hook, [&] { call(*h); });
    }
}

int Depth(const Transform* t) {
    int d = 0;
    for (t = t->parent(); t; t = t->parent()) ++d;
    return d;
}

// Whether `a` comes after `b` in hierarchy order (depth first, parents before children).
bool ComesAfter(const Transform& a, const Transform& b) {
    const Transform* x = &a;
    const Transform* y = &b;
    int da = Depth(x), db = Depth(y);
    // The deeper side climbs first: with depths 4 and 2, the first goes up two parents before the
    // two are compared.
    int dx = da, dy = db;
    while (dx > dy) x = x->parent(), --dx;
    while (dy > dx) y = y->parent(), --dy;
    // The deeper one comes later, so a child lies in front of its parent; for the same transform
    // the answer is false.
    if (x == y) return da > db;  // one holds the other
    while (x->parent() != y->parent()) x = x->parent(), y = y->parent();
    // Both now share a parent, or are both roots with a null parent, so sibling order decides.
    return x->GetSiblingIndex() > y->GetSiblingIndex();
}

// Canvas order outranks hierarchy: any graphic on a canvas of order 5 beats every graphic on one
// of order 0, however late the latter comes in its tree.
bool Above(const Graphic& a, const Canvas& ca, const Graphic& b, const Canvas& cb) {
    if (&ca != &cb) {
        if (ca.sortingOrder != cb.sortingOrder) return ca.sortingOrder > cb.sortingOrder;
        return ca.EnableSerial() > cb.EnableSerial();
    }
    return ComesAfter(a.transform(), b.transform());
}

}  // namespace

EventSystem* EventSystem::TryGet() { return Engine::FindModule<EventSystem>(); }

EventSystem& EventSystem::Get() { return Engine::RequireModule<EventSystem>("EventSystem"); }

void EventSystem::AddCanvas(Canvas& c) {
    // Adding a canvas again changes nothing, so the list holds no duplicates.
    if (std::find(canvases_.begin(), canvases_.end(), &c) == canvases_.end()) canvases_.push_back(&c);
}
void EventSystem::RemoveCanvas(Canvas& c) { canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), &c), canvases_.end()); }
void EventSystem::AddGraphic(Graphic& g) {
    if (std::find(graphics_.begin(), graphics_.end(), &g) == graphics_.end()) graphics_.push_back(&g);
}
void EventSystem::RemoveGraphic(Graphic& g) { graphics_.erase(std::remove(graphics_.begin(), graphics_.end(), &g), graphics_.end()); }

Graphic* EventSystem::Raycast(Vector2 screenPoint) const {
    Graphic* best = nullptr;
    Canvas* bestCanvas = nullptr;
    for (Graphic* g : graphics_) {
        Canvas* c = g->PointerCanvasAt(screenPoint);
        // Null means this graphic does not take the pointer at this point.
        if (!c) continue;
        if (!best || Above(*g, *c, *best, *bestCanvas)) {
            best = g;
            bestCanvas = c;
        }
    }
    return best;
}

// A record stays in the list after release and is reused for the same id. Adding a new id may move
// the list's storage, so the reference should not be kept.
EventSystem::Pointer& EventSystem::PointerFor(int id) {
    for (Pointer& p : pointers_)
        if (p.id == id) return p;
    pointers_.push_back(Pointer{});
    pointers_.back().id = id;
    return pointers_.back();
}

void EventSystem::AfterInputPoll() {
    InputModule& input = InputModule::Get();
    for (const Touch& t : input.touches()) {
        switch (t.phase) {
            case TouchPhase::Began:
                Press(PointerFor(t.fingerId), t.position);
                break;
            case TouchPhase::Moved: {
                Pointer& p = PointerFor(t.fingerId);
                // Moves count only between a press and its release.
                if (p.down) Move(p, t.position, t.deltaPosition);
                break;
            }
            case TouchPhase::Ended:
            case TouchPhase::Canceled: {
                Pointer& p = PointerFor(t.fingerId);
                if (p.down) Release(p, t.position, t.phase == TouchPhase::Canceled);
                break;
            }
            case TouchPhase::Stationary:
                break;
        }
    }
    const InputModule::MouseDevice& m = input.mouse();
    if (m.down[0]) {
        Press(PointerFor(PointerEventData::kMousePointerId), m.position);
    } else if (m.held[0] && (m.delta.x != 0 || m.delta.y != 0)) {
        Pointer& p = PointerFor(PointerEventData::kMousePointerId);
        if (p.down) Move(p, m.position, m.delta);
    }
    // Tested apart from the press above, so a button that goes down and up within one poll gets
    // both, in that order.
    if (m.up[0]) {
        Pointer& p = PointerFor(PointerEventData::kMousePointerId);
        if (p.down) Release(p, m.position, false);
    }
}

void EventSystem::Press(Pointer& p, Vector2 position) {
    // Ended as canceled: the old targets still get their up and end-drag calls, but no click.
    if (p.down) Release(p, p.data.position, true);  // a press the devices never ended
    PointerEventData& d = p.data;
    // Starts from fresh data, so no target or drag flag survives from the previous press.
    d = PointerEventData{};
    d.pointerId = p.id;
    d.position = position;
    d.pressPosition = position;
    d.eligibleForClick = true;
    p.down = true;
    p.upTarget = nullptr;

    Graphic* g = Raycast(position);
    GameObject* hit = g ? &g->gameObject() : nullptr;
    d.pointerPressRaycast = hit;
    d.pointerCurrentRaycast = hit;
    if (!hit) return;
    // Every target is chosen before the first handler runs.
    GameObject* down = HandlerObject<IPointerDownHandler>(hit);
    // Each kind of handler is looked up on its own, so the click may belong to a button while the
    // drag belongs to a list around it.
    d.pointerPress = down;
    d.pointerClick = HandlerObject<IPointerClickHandler>(hit);
    d.pointerDrag = HandlerObject<IDragHandler>(hit);
    p.upTarget = HandlerObject<IPointerUpHandler>(hit);
    if (down) Send<IPointerDownHandler>(*down, "OnPointerDown", [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
}

void EventSystem::Move(Pointer& p, Vector2 position, Vector2 delta) {
    PointerEventData& d = p.data;
    d.position = position;
    d.delta = delta;
    GameObject* drag = d.pointerDrag.Get();
    if (!drag) return;
    if (!d.dragging) {
        // Measured from the press, not from the last move: with a threshold of 10, steps of 4
        // pixels in one direction reach 4, 8 and 12, and the drag begins on the third.
        if (Vector2::Distance(position, d.pressPosition) < dragThreshold) return;
        d.dragging = true;
        // Dragging a parent gives up the click, while an object that handles both can still be
        // clicked after a drag.
        if (drag != d.pointerClick.Get()) d.eligibleForClick = false;
        Send<IBeginDragHandler>(*drag, "OnBeginDrag", [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
    }
    // Read again because OnBeginDrag may have left the reference without an object.
    if (GameObject* still = d.pointerDrag.Get())
        Send<IDragHandler>(*still, "OnDrag", [&](IDragHandler& h) { h.OnDrag(d); });
}

void EventSystem::Release(Pointer& p, Vector2 position, bool canceled) {
    PointerEventData& d = p.data;
    d.position = position;
    d.delta = {};
    // Cleared before any handler runs, so the pointer already counts as up during the calls below.
    p.down = false;
    Graphic* g = Raycast(position);
    GameObject* hit = g ? &g->gameObject() : nullptr;
    d.pointerCurrentRaycast = hit;
    if (GameObject* up = p.upTarget.Get())
        Send<IPointerUpHandler>(*up, "OnPointerUp", [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    if (!canceled && d.eligibleForClick) {
        GameObject* click = d.pointerClick.Get();
        // The graphic under the release may differ from the pressed one, as long as both lead to
        // the same click object: pressing a button's label and releasing on its icon still clicks.
        if (click && hit && HandlerObject<IPointerClickHandler>(hit) == click)
            Send<IPointerClickHandler>(*click, "OnPointerClick", [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    }
    // Runs last and for canceled pointers too, so a drag that began also ends; the dragging flag
    // is still set during the up and click calls.
    if (d.dragging) {
        if (GameObject* drag = d.pointerDrag.Get())
            Send<IEndDragHandler>(*drag, "OnEndDrag", [&](IEndDragHandler& h) { h.OnEndDrag(d); });
        d.dragging = false;
    }
    d.eligibleForClick = false;
    p.upTarget = nullptr;
}

}  // namespace pb
