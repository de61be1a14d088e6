/*
 * Boxes a transformed box without visiting its eight corners.
 */
#include "platform/render/Renderer.h"

namespace pb {

Bounds TransformBounds(const Matrix4x4& m, const Bounds& local) {
    Bounds out;
    out.center = m.MultiplyPoint3x4(local.center);
    const Vector3 e = local.extents;
    // Absolute values stop terms cancelling: row (0, -2, 0) with extents (1, 3, 1) gives 6.
    out.extents = {Mathf::Abs(m(0, 0)) * e.x + Mathf::Abs(m(0, 1)) * e.y + Mathf::Abs(m(0, 2)) * e.z,
                   Mathf::Abs(m(1, 0)) * e.x + Mathf::Abs(m(1, 1)) * e.y + Mathf::Abs(m(1, 2)) * e.z,
                   Mathf::Abs(m(2, 0)) * e.x + Mathf::Abs(m(2, 1)) * e.y + Mathf::Abs(m(2, 2)) * e.z};
    return out;
}

}  // namespace pb
