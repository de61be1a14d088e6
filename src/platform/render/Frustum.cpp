#include "platform/render/Frustum.h"

#include <array>

namespace pb {

Frustum Frustum::FromMatrix(const Matrix4x4& m) {
    // Gribb and Hartmann: a clip-space bound such as x <= w is the plane (row3 - row0) . p >= 0
    // in the space the matrix takes points from.
    auto row = [&](int r) { return std::array<float, 4>{m(r, 0), m(r, 1), m(r, 2), m(r, 3)}; };
    const auto r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    auto make = [](const std::array<float, 4>& a, const std::array<float, 4>& b, float sign) {
        Vector3 n{a[0] + sign * b[0], a[1] + sign * b[1], a[2] + sign * b[2]};
        float d = a[3] + sign * b[3];
        float len = n.magnitude();
        Plane p;
        if (len > 0) {
            p.normal = n / len;
            p.distance = d / len;
        }
        return p;
    };
    Frustum f;
    f.planes_[Left] = make(r3, r0, 1);
    f.planes_[Right] = make(r3, r0, -1);
    f.planes_[Bottom] = make(r3, r1, 1);
    f.planes_[Top] = make(r3, r1, -1);
    f.planes_[Near] = make(r3, r2, 1);
    f.planes_[Far] = make(r3, r2, -1);
    return f;
}

bool Frustum::Contains(Vector3 point) const {
    for (const Plane& p : planes_)
        if (p.DistanceTo(point) < 0) return false;
    return true;
}

bool Frustum::Intersects(const Bounds& box) const {
    for (const Plane& p : planes_) {
        // Distance of the box corner that lies farthest along the plane's normal.
        float reach = box.extents.x * Mathf::Abs(p.normal.x) + box.extents.y * Mathf::Abs(p.normal.y) +
                      box.extents.z * Mathf::Abs(p.normal.z);
        if (p.DistanceTo(box.center) + reach < 0) return false;
    }
    return true;
}

}  // namespace pb
