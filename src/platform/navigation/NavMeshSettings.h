#pragma once
// How the navigation mesh is baked and how agents find it: the size of the characters the
// mesh is made for and the resolution of the bake.
//
// The values come from `navigation.json` in the assets folder when it exists (one object
// with any of the fields below), otherwise from the defaults, which fit a small arena with
// characters about 0.5 units in radius and 2 units tall. A file with an unknown field or a
// value out of range is refused with an AssetError naming the file and the field.
#include <filesystem>

namespace pb {

struct NavMeshSettings {
    // How the walkable area is cut into regions before it becomes polygons.
    enum class Partition {
        Watershed,  // regions grown from a distance field: the most even polygons, the slowest bake
        Monotone,   // sweeps without a distance field: about a quarter faster, long thin polygons
    };
    // How walking agents sample their velocity to steer round each other and the mesh's edges.
    enum class Avoidance {
        Light,     // coarse sampling (7 divisions, 2 rings, 3 refinements), and only while
                   // other agents are within the agent's query range
        Standard,  // the crowd library's default sampling (7 divisions, 2 rings, 5 refinements),
                   // always on while walking
    };

    float agentRadius = 0.5f;     // walkable area keeps this far (to 1.5 cells more) from walls and edges
    float agentHeight = 2.0f;     // minimum free height over a walkable floor
    float agentMaxClimb = 0.4f;   // highest step an agent walks up
    float agentMaxSlope = 45.0f;  // steepest walkable slope, degrees (0..90)
    float cellSize = 0.2f;        // horizontal bake resolution, world units
    float cellHeight = 0.1f;      // vertical bake resolution, world units
    float minRegionArea = 2.0f;   // walkable islands smaller than this (units^2) are dropped
    float mergeRegionArea = 16.0f;  // regions smaller than this (units^2) merge into a neighbour
    Partition partition = Partition::Monotone;
    Avoidance avoidance = Avoidance::Light;
    float snapDistance = 2.0f;    // how far across from a requested point (destination, warp, an
                                  // agent's own place) the mesh is looked for; up and down it is
                                  // looked for as far as the larger of this and agentHeight
    int maxAgents = 128;          // agents that can walk at the same time

    // Refuses sizes that cannot give a mesh (called when the record is read).
    void Validate() const;

    // The settings of the assets folder at `root`: `root/navigation.json`, or the defaults
    // when there is no such file.
    static NavMeshSettings Load(const std::filesystem::path& root);

    bool operator==(const NavMeshSettings&) const = default;
};

}  // namespace pb
