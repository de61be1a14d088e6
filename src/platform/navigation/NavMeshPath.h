#pragma once
// A walkable route over the navigation mesh, as the corners of straight legs from the start
// point to the end point (both included).
#include "platform/core/Math.h"

#include <vector>

namespace pb {

enum class NavMeshPathStatus {
    PathComplete,  // the route ends at the requested end
    PathPartial,   // the end cannot be reached; the route ends at the nearest reachable point
    PathInvalid,   // no route (start or end is not near the mesh)
};

struct NavMeshPath {
    std::vector<Vector3> corners;
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;

    void Clear() {
        corners.clear();
        status = NavMeshPathStatus::PathInvalid;
    }
    // Length of the route along its legs.
    float Length() const {
        float total = 0;
        for (size_t i = 1; i < corners.size(); ++i) total += Vector3::Distance(corners[i - 1], corners[i]);
        return total;
    }
};

}  // namespace pb
