/*
 * Stores a box as centre and half size and derives its corners on demand; growing it rebuilds both
 * fields from the widened corners.
 */
#pragma once
// An axis-aligned box in world space: centre and half extents.
#include "platform/core/Math.h"

#include <algorithm>

namespace pb {

struct Bounds {
    Vector3 center{};
    Vector3 extents{};  // half the size on each axis

    // Not an empty box but a single point, which Encapsulate keeps inside as the box grows.
    Bounds() = default;
    Bounds(Vector3 c, Vector3 size) : center(c), extents(size * 0.5f) {}
    static Bounds FromMinMax(Vector3 mn, Vector3 mx) {
        Bounds b;
        b.SetMinMax(mn, mx);
        return b;
    }

    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    // Needs mn no greater than mx on each axis; 2 and 6 give centre 4 and extent 2.
    void SetMinMax(Vector3 mn, Vector3 mx) {
        center = (mn + mx) * 0.5f;
        extents = (mx - mn) * 0.5f;
    }
    bool Contains(Vector3 p) const {
        Vector3 a = min(), b = max();
        return p.x >= a.x && p.x <= b.x && p.y >= a.y && p.y <= b.y && p.z >= a.z && p.z <= b.z;
    }
    // Boxes whose faces only touch count as intersecting.
    bool Intersects(const Bounds& o) const {
        Vector3 a = min(), b = max(), c = o.min(), d = o.max();
        return a.x <= d.x && b.x >= c.x && a.y <= d.y && b.y >= c.y && a.z <= d.z && b.z >= c.z;
    }
    void Encapsulate(Vector3 p) {
        Vector3 a = min(), b = max();
        SetMinMax({std::min(a.x, p.x), std::min(a.y, p.y), std::min(a.z, p.z)},
                  {std::max(b.x, p.x), std::max(b.y, p.y), std::max(b.z, p.z)});
    }
    void Encapsulate(const Bounds& o) {
        // Two opposite corners are enough, as the box between them is axis-aligned.
        Encapsulate(o.min());
        Encapsulate(o.max());
    }
};

}  // namespace pb
