#pragma once
// Conversions between screen pixels and user-interface rectangles.
#include "platform/core/Math.h"

namespace pb {

class RectTransform;

class RectTransformUtility {
public:
    // The screen point in `rect`'s local units, relative to its pivot (the units of its
    // rect()). False when the rectangle is scaled to nothing.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, Vector2& localPoint);
    // Whether the screen point lies inside the rectangle (edges included).
    static bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint);
};

}  // namespace pb
