/*
 * Static wrappers that forward to the rectangle's own conversions, which lay it out afresh on each
 * call.
 */
#include "platform/ui/RectTransformUtility.h"

#include "platform/ui/RectTransform.h"

namespace pb {

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                              Vector2& localPoint) {
    return rect.ScreenToLocal(screenPoint, localPoint);
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint) {
    // Uses the sorted screen rectangle, so mirrored elements work too.
    return rect.GetScreenRect().Contains(screenPoint);
}

}  // namespace pb
