#pragma once
// The navigation mesh as the game sees it: baking on request and queries. Every call goes
// to the running engine's NavigationWorld.
#include "platform/core/Math.h"
#include "platform/navigation/NavMeshHit.h"
#include "platform/navigation/NavMeshPath.h"
#include "platform/navigation/NavMeshSettings.h"

namespace pb {

class NavMesh {
public:
    // Rebuilds the mesh from the scenes' static colliders (see NavigationWorld.h); true when
    // something walkable came out.
    static bool Bake();
    static bool HasMesh();

    static const NavMeshSettings& Settings();
    // Takes effect at the next bake.
    static void SetSettings(const NavMeshSettings& settings);

    // The point of the mesh nearest to `point`, if one lies within `maxDistance`.
    static bool SamplePosition(Vector3 point, float maxDistance, NavMeshHit& hit);
    // The walking route between the mesh points nearest to `from` and `to`. True for a
    // complete or a partial route (see path.status).
    static bool CalculatePath(Vector3 from, Vector3 to, NavMeshPath& path);
    // Walks straight along the mesh from (the mesh point nearest to) `from` towards `to`.
    // True when an edge of the mesh blocks the way; hit says where. No mesh near `from`
    // counts as blocked at once.
    static bool Raycast(Vector3 from, Vector3 to, NavMeshHit& hit);
    // A random point of the mesh within `radius` (horizontally) of `center`, reachable
    // from the mesh point nearest to `center`. Draws from the game's Random.
    static bool RandomPointAround(Vector3 center, float radius, Vector3& result);
};

}  // namespace pb
