#pragma once
// The six planes that bound what a camera sees, taken from its view-projection matrix.
// A plane keeps the inside on the side its normal points to.
#include "platform/core/Bounds.h"
#include "platform/core/Math.h"

namespace pb {

class Frustum {
public:
    struct Plane {
        Vector3 normal{0, 1, 0};  // unit length, towards the inside
        float distance = 0;       // signed distance of the origin from the plane
        float DistanceTo(Vector3 p) const { return Vector3::Dot(normal, p) + distance; }
    };
    enum Side { Left, Right, Bottom, Top, Near, Far };

    Frustum() = default;
    // From a view-projection matrix whose clip space keeps x, y and z within [-w, w].
    static Frustum FromMatrix(const Matrix4x4& viewProjection);

    const Plane& plane(Side side) const { return planes_[side]; }

    bool Contains(Vector3 point) const;
    // True when the box lies at least partly inside. The test is conservative: a box
    // outside the frustum but close to one of its edges may still count as inside, never
    // the other way round.
    bool Intersects(const Bounds& box) const;

private:
    Plane planes_[6];
};

}  // namespace pb
