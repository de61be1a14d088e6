#pragma once
// Turns world-space triangles into navigation mesh data: voxelises the walkable surfaces,
// keeps the room the configured agent needs (radius, height, climb, slope) and outputs one
// tile of convex walkable polygons, every one flagged walkable so queries accept it.
#include "platform/core/Math.h"
#include "platform/navigation/NavMeshSettings.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pb {

class NavMeshBuilder {
public:
    struct Result {
        std::vector<uint8_t> tileData;  // one navigation mesh tile; empty when nothing is walkable
        int polygonCount = 0;
        std::string error;              // why the build failed (empty on success or on no geometry)
    };

    // `indices` holds three vertex indices per triangle; a triangle whose normal (by the
    // engine's winding) points up no steeper than agentMaxSlope is walkable.
    static Result Build(const std::vector<Vector3>& vertices, const std::vector<int>& indices,
                        const NavMeshSettings& settings);
};

}  // namespace pb
