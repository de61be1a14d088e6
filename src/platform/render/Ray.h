#pragma once
// A half line in world space: an origin and a unit direction.
#include "platform/core/Math.h"

namespace pb {

struct Ray {
    Vector3 origin{};
    Vector3 direction{0, 0, 1};

    Ray() = default;
    // The direction is normalised; a zero direction stays zero.
    Ray(Vector3 o, Vector3 d) : origin(o), direction(d.normalized()) {}

    // The point `distance` units along the ray.
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace pb
