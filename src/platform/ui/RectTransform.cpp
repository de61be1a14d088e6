/*
 * Turns the fields of an element and its ancestors into a Placement, from which the public queries
 * read sizes, corners and pixel positions. PlaceFrom climbs the tree once to collect the objects
 * that matter, then applies Child from the top down, so each step needs only its parent's result.
 * No placement is kept between calls, and each query repeats the walk. AnchoredPositionFor goes
 * the other way: it takes the parent's placement and solves for the field that Child would have
 * added.
 */
#include "platform/ui/RectTransform.h"

#include "platform/assets/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ComponentLookup.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace pb {

REGISTER_COMPONENT(RectTransform, FIELD(anchorMin), FIELD(anchorMax), FIELD(pivot), FIELD(sizeDelta),
                   FIELD(anchoredPosition));

namespace {
using Placement = RectTransform::Placement;

Placement ScreenPlacement(RectTransform::LayoutPass* pass) {
    Vector2 s = pass ? pass->screen : Screen::size();
    return {Rect{0, 0, s.x, s.y}, {0, 0}, {1, 1}};
}

// A root canvas covers the screen; its local units are canvas units around its pivot.
Placement CanvasPlacement(const Canvas& canvas, Vector2 pivot, RectTransform::LayoutPass* pass) {
    // With a 1920 by 1080 screen, scale 2 and a centred pivot, the rectangle is (-480, -270) with
    // size 960 by 540, and its origin is pixel (960, 540).
    float s = pass ? pass->ScaleOf(canvas) : canvas.GetScaleFactor();
    Vector2 screen = pass ? pass->screen : Screen::size();
    Vector2 size = screen / s;
    return {Rect{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y}, Vector2::Scale(pivot, screen), {s, s}};
}

// The anchors' area of `rt` inside its parent's rectangle.
void AnchorArea(const RectTransform& rt, const Rect& parent, Vector2& aMin, Vector2& aMax) {
    // The parent's rectangle is relative to the parent's pivot, so the area is too, and it can be
    // mapped with the parent's origin and scale directly.
    aMin = parent.min() + Vector2::Scale(parent.size(), rt.anchorMin);
    aMax = parent.min() + Vector2::Scale(parent.size(), rt.anchorMax);
}

// Under a 960 by 540 parent with centred pivot, origin (960, 540) and scale 2, an element with
// default anchors and anchoredPosition (10, 0) has its pivot at pixel (980, 540). Anchors
// stretched from 0 to 1 with a sizeDelta.x of -20 would make it 940 wide.
Placement Child(const Placement& parent, const RectTransform& rt) {
    Vector2 aMin, aMax;
    AnchorArea(rt, parent.rect, aMin, aMax);
    Vector2 span = aMax - aMin;
    Vector2 size = span + rt.sizeDelta;
    Vector2 pivotInParent = aMin + Vector2::Scale(span, rt.pivot) + rt.anchoredPosition;
    Vector3 ls = rt.transform().localScale();
    Placement out;
    out.rect = Rect{-rt.pivot.x * size.x, -rt.pivot.y * size.y, size.x, size.y};
    out.origin = parent.origin + Vector2::Scale(parent.scale, pivotInParent);
    // The element's own scale enters only here, after the origin is fixed, so it scales about the
    // pivot and leaves the local size unchanged.
    out.scale = Vector2::Scale(parent.scale, Vector2{ls.x, ls.y});
    return out;
}

// The placement of `go`'s rectangle (includeSelf) or of its parent's. Walks up once,
// keeping the objects that carry a rectangle or a canvas; lays out down from the
// topmost canvas (or from the screen when there is none).
Placement PlaceFrom(const GameObject& go, bool includeSelf, Canvas** rootCanvas = nullptr,
                    RectTransform::LayoutPass* pass = nullptr) {
    struct Node {
        const RectTransform* rect;
        Canvas* canvas;
    };
    // Only objects kept in the chain count towards this limit, not plain ones passed on the way.
    // The walk stops once the chain is full, so a canvas higher up is not found.
    constexpr int kMaxDepth = 64;
    Node chain[kMaxDepth];
    int n = 0;
    int top = -1;  // index of the topmost canvas
    const Transform* t = &go.transform();
    if (!includeSelf) t = t->parent();
    for (; t && n < kMaxDepth; t = t->parent()) {
        RectTransform* r = nullptr;
        Canvas* c = nullptr;
        detail::FindExact(t->gameObject(), r, c);
        if (!r && !c) continue;
        // Each canvas met higher up overwrites the index, so the topmost one remains.
        if (c) top = n;
        chain[n++] = {r, c};
    }
    if (rootCanvas) *rootCanvas = top >= 0 ? chain[top].canvas : nullptr;
    Placement p;
    int i;
    if (top >= 0) {
        p = CanvasPlacement(*chain[top].canvas, chain[top].rect ? chain[top].rect->pivot : Vector2{0.5f, 0.5f}, pass);
        // Rectangles above the topmost canvas are dropped, since that canvas starts again from the
        // screen.
        i = top - 1;
    } else {
        p = ScreenPlacement(pass);
        i = n - 1;
    }
    // The chain runs from the nearest object upwards, so counting down visits parents before
    // children. A nested canvas without a rectangle adds nothing.
    for (; i >= 0; --i)
        if (chain[i].rect) p = Child(p, *chain[i].rect);
    return p;
}

bool HoldsRootCanvas(const GameObject& go) {
    const Canvas* c = detail::FindExact<Canvas>(go);
    return c && c->isRootCanvas();
}

// The anchoredPosition that puts `rt`'s pivot at a screen point, inside its parent's placement.
bool AnchorAt(const RectTransform& rt, const Placement& parent, Vector2 screenPoint, Vector2& anchored) {
    // A zero scale maps a whole axis to one pixel position and cannot be inverted; the output is
    // left untouched.
    if (parent.scale.x == 0 || parent.scale.y == 0) return false;
    Vector2 inParent{(screenPoint.x - parent.origin.x) / parent.scale.x, (screenPoint.y - parent.origin.y) / parent.scale.y};
    Vector2 aMin, aMax;
    AnchorArea(rt, parent.rect, aMin, aMax);
    // Undoes Child: what remains after subtracting the anchors' reference point is the
    // anchoredPosition. sizeDelta plays no part, because the pivot's place does not depend on the
    // size.
    anchored = inParent - (aMin + Vector2::Scale(aMax - aMin, rt.pivot));
    return true;
}
}  // namespace

RectTransform::Placement RectTransform::ComputePlacement() const { return PlaceFrom(gameObject(), true); }

RectTransform::Placement RectTransform::ComputePlacement(Canvas*& rootCanvas) const {
    return PlaceFrom(gameObject(), true, &rootCanvas);
}

Rect RectTransform::rect() const { return ComputePlacement().rect; }

Rect RectTransform::GetScreenRect() const { return ScreenRectOf(ComputePlacement()); }

Rect RectTransform::ScreenRectOf(const Placement& pl) {
    Vector2 a = pl.origin + Vector2::Scale(pl.scale, pl.rect.min());
    Vector2 b = pl.origin + Vector2::Scale(pl.scale, pl.rect.max());
    // A negative scale swaps the mapped corners, so they are sorted again to keep width and height
    // from going negative.
    return Rect::MinMax({std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)});
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    Placement pl = ComputePlacement();
    const Rect& r = pl.rect;
    auto at = [&](float x, float y) {
        Vector2 s = pl.origin + Vector2::Scale(pl.scale, Vector2{x, y});
        return Vector3{s.x, s.y, 0};
    };
    return {at(r.xMin(), r.yMin()), at(r.xMin(), r.yMax()), at(r.xMax(), r.yMax()), at(r.xMax(), r.yMin())};
}

Vector2 RectTransform::ScreenPivot() const { return ComputePlacement().origin; }

bool RectTransform::ScreenToLocal(Vector2 screenPoint, Vector2& local) const {
    Placement pl = ComputePlacement();
    if (pl.scale.x == 0 || pl.scale.y == 0) return false;
    local = {(screenPoint.x - pl.origin.x) / pl.scale.x, (screenPoint.y - pl.origin.y) / pl.scale.y};
    return true;
}

Vector2 RectTransform::LocalToScreen(Vector2 local) const {
    Placement pl = ComputePlacement();
    return pl.origin + Vector2::Scale(pl.scale, local);
}

float RectTransform::LayoutPass::ScaleOf(const Canvas& canvas) {
    const int mode = static_cast<int>(canvas.uiScaleMode);
    const uint32_t bits[4] = {std::bit_cast<uint32_t>(canvas.scaleFactor),
                              std::bit_cast<uint32_t>(canvas.referenceResolution.x),
                              std::bit_cast<uint32_t>(canvas.referenceResolution.y),
                              std::bit_cast<uint32_t>(canvas.matchWidthOrHeight)};
    // Comparing bit patterns reuses the scale only for identical inputs, and even a NaN matches
    // itself. Just one result is kept, so alternating between differently set canvases recomputes
    // it each time. The screen is not compared: a pass must keep the size it was made with.
    if (!known_ || mode != mode_ || std::memcmp(bits, bits_, sizeof bits) != 0) {
        scale_ = canvas.ScaleFactorFor(screen);
        mode_ = mode;
        std::memcpy(bits_, bits, sizeof bits);
        known_ = true;
    }
    return scale_;
}

bool RectTransform::AnchoredPositionFor(Vector2 screenPoint, Vector2& anchored) const {
    LayoutPass pass(Screen::size());
    return AnchoredPositionFor(screenPoint, anchored, pass);
}

bool RectTransform::AnchoredPositionFor(Vector2 screenPoint, Vector2& anchored, LayoutPass& pass) const {
    // This test comes first because the walk below starts at the parent and would miss a canvas on
    // this object.
    if (HoldsRootCanvas(gameObject())) return false;
    Placement parent = PlaceFrom(gameObject(), false, nullptr, &pass);
    return AnchorAt(*this, parent, screenPoint, anchored);
}

Canvas* RectTransform::RootCanvas() const { return Canvas::RootOf(gameObject()); }

}  // namespace pb
