#pragma once
// The rectangle of a user-interface element, laid out inside its parent's rectangle.
//
// Anchors (0..1 of the parent rectangle) give a reference area; its size plus sizeDelta
// is this rectangle's size. The pivot (0..1 of this rectangle) is the point that sits at
// anchoredPosition from the anchors' reference point (the anchors' area at the pivot's
// fraction). With both anchors at the same point, sizeDelta is simply the size.
//
// The parent rectangle is that of the nearest ancestor with a RectTransform or a root
// Canvas; an element with neither above it lays out against the screen in pixels. A
// root canvas's own rectangle is the whole screen in canvas units (its own fields are
// ignored). Units are canvas units; the canvas scale turns them into pixels. The
// object's Transform adds its local scale (x, y) about the pivot, for this element and
// everything below it; its position and rotation play no part in the layout.
//
// Rectangles are computed on demand from the current fields, so they always follow the
// latest screen size, scale and layout. Layout looks at most 64 levels up.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/Rect.h"

#include <array>
#include <cstdint>

namespace pb {

class Canvas;

class RectTransform final : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100, 100};
    Vector2 anchoredPosition{0, 0};

    // This rectangle in its own units, relative to its pivot (x, y = -pivot * size).
    Rect rect() const;
    // This rectangle on the screen, in pixels (origin bottom-left).
    Rect GetScreenRect() const;
    // Screen-space corners (pixels, z = 0): bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> GetWorldCorners() const;
    // The pivot's position on the screen, in pixels.
    Vector2 ScreenPivot() const;

    // Screen pixels <-> this rectangle's local units (relative to its pivot). False when
    // the element is scaled to nothing on an axis.
    bool ScreenToLocal(Vector2 screenPoint, Vector2& local) const;
    Vector2 LocalToScreen(Vector2 local) const;

    // The placement of this rectangle: its local rectangle and the map of local units to
    // screen pixels (screen = origin + scale * local, per axis).
    struct Placement {
        Rect rect;
        Vector2 origin;
        Vector2 scale;
    };
    Placement ComputePlacement() const;
    // The same, and the root canvas found on the way (nullptr when there is none).
    Placement ComputePlacement(Canvas*& rootCanvas) const;
    static Rect ScreenRectOf(const Placement& placement);

    // The anchoredPosition that would put this element's pivot at a screen point (its
    // other fields unchanged). False for a root canvas (its placement is fixed) and when
    // the parent is scaled to nothing.
    bool AnchoredPositionFor(Vector2 screenPoint, Vector2& anchored) const;

    // What a layout pass over many elements (the screen anchors of a frame) reads once:
    // the screen size, and the scale factor of the last canvas scaling met (the canvases
    // of one kind of display share theirs). Answers through a pass are those of the calls
    // without one, bit for bit, while the screen and the canvases' scaling fields stay as
    // they are; moving or scaling elements does not touch them.
    struct LayoutPass {
        Vector2 screen;
        explicit LayoutPass(Vector2 screenSize) : screen(screenSize) {}
        float ScaleOf(const Canvas& canvas);

    private:
        bool known_ = false;
        int mode_ = 0;
        uint32_t bits_[4] = {};  // scaleFactor, referenceResolution, matchWidthOrHeight
        float scale_ = 1;
    };
    bool AnchoredPositionFor(Vector2 screenPoint, Vector2& anchored, LayoutPass& pass) const;

    // The canvas this element is drawn on: the topmost Canvas on this object or above it.
    Canvas* RootCanvas() const;
};

}  // namespace pb
