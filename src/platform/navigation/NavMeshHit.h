#pragma once
// The answer of a navigation mesh query: a point found on the mesh (SamplePosition) or the
// place where a straight walk along the mesh stops (Raycast).
#include "platform/core/Math.h"

namespace pb {

struct NavMeshHit {
    Vector3 position{};               // the point on the mesh
    Vector3 normal{};                 // Raycast: the horizontal normal of the edge that stopped it
    float distance = Mathf::Infinity; // from the query point to `position`
    bool hit = false;                 // SamplePosition: a point was found; Raycast: the walk was blocked
};

}  // namespace pb
