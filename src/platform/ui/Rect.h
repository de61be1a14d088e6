/*
 * Stores one corner and the size and derives the other edges, corners and centre on demand, so
 * changing x or y moves the whole rectangle.
 */
#pragma once
// An axis-aligned 2D rectangle: its lower-left corner (x, y) and its size.
#include "platform/core/Math.h"

#include <algorithm>

namespace pb {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    // Expects mn below and left of mx: (10, 20) and (50, 30) give size 40 by 10. Swapped corners
    // give a negative size, which contains no point.
    static Rect MinMax(Vector2 mn, Vector2 mx) { return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y}; }

    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges included.
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    friend bool operator==(const Rect& a, const Rect& b) {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }
};

}  // namespace pb
