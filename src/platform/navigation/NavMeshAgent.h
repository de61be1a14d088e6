#pragma once
// A character that walks over the navigation mesh: it plans a route to its destination,
// steers along it, keeps clear of other agents and writes its position (on the mesh) and
// its heading to its object's Transform once per frame, after the game's Update and the
// routines. The walk follows scaled time, so a time scale of 0 freezes every agent.
//
// The component's enabled flag is the agent's: a disabled agent (or one on an inactive
// object) is out of the crowd, leaves its Transform alone and forgets its route; enabling
// it again puts it on the mesh where its Transform stands.
//
// Moving the object's Transform by other means while the agent is enabled teleports the
// agent there (as Warp does), keeping its destination; a place with no mesh near is refused
// and the agent puts its object back where it was. Turning the object is no move.
//
// Agents keep clear of each other: while other agents are about, a walking agent steers
// round them, and overlapping agents push each other apart, standing ones included.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <cstdint>

namespace pb {

class NavigationWorld;

class NavMeshAgent final : public Behaviour {
public:
    ~NavMeshAgent() override;

    // Designer-set.
    float speed = 3.5f;             // top walking speed, units per second
    float angularSpeed = 120.0f;    // turn towards the walking direction, degrees per second (0: never turns)
    float acceleration = 8.0f;      // speeding up and braking, units per second squared
    float stoppingDistance = 0.0f;  // the walk ends this close to the destination
    float radius = 0.5f;            // other agents keep this far from the agent's centre (the
                                    // mesh's room by walls is NavMeshSettings::agentRadius)
    float height = 2.0f;
    float baseOffset = 0.0f;        // height of the object's pivot above the mesh surface

    // Sends the agent to the point of the mesh nearest to `target`; when the agent cannot
    // reach that point from where it stands (an enclosed or raised spot), to the nearest
    // point it can reach. False (and nothing changes) when the agent is disabled, not on
    // the mesh, or no mesh is near `target` (within snapDistance across, see NavMeshSettings).
    bool SetDestination(Vector3 target);
    // Where the agent is heading (the point on the mesh); its own position when it has none.
    Vector3 destination() const;
    // Moves the agent at once to the point of the mesh nearest to `position`, keeping its
    // destination. False (and nothing moves) when no mesh is near. A disabled agent's
    // Transform is moved there, and the agent starts from there when enabled.
    bool Warp(Vector3 position);

    // A stopped agent stands (its velocity is zero at once; only other agents can push it)
    // and keeps its destination; it walks on when the flag is cleared. The flag survives
    // disabling.
    bool isStopped() const { return stopped_; }
    void SetIsStopped(bool stopped);

    // Drops the destination; the agent brakes to a stand.
    void ResetPath();

    // World velocity of the last frame; exactly zero while the agent stands.
    Vector3 velocity() const { return velocity_; }
    // Distance left along the route; 0 without a destination, infinity while the route is
    // still being planned.
    float remainingDistance() const;
    bool hasPath() const;
    bool pathPending() const;
    // The agent is in the crowd, on the mesh.
    bool isOnNavMesh() const { return crowdIndex_ >= 0; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavigationWorld;
    NavigationWorld* World() const;

    NavigationWorld* world_ = nullptr;
    uint64_t worldEpoch_ = 0;
    int crowdIndex_ = -1;           // slot in the crowd, -1 when not placed

    bool hasDestination_ = false;
    Vector3 requested_{};           // the point asked for
    Vector3 destination_{};         // the point on the mesh the route leads to
    uint64_t destinationPoly_ = 0;  // the mesh polygon of `destination_`
    bool stopped_ = false;
    bool arrived_ = false;          // stood within the stopping distance; steering is off
    Vector3 arrivedAt_{};
    // Distance left along the route. While the agent is plainly farther from the end than
    // the arrival distance, the step leaves it to be measured when it is asked for (measuring
    // walks the route's corners): `remainingStale_` says so, until the route next changes.
    mutable float remaining_ = 0;
    mutable bool remainingStale_ = false;
    void SetRemaining(float d) {
        remaining_ = d;
        remainingStale_ = false;
    }

    Vector3 velocity_{};
    Vector3 meshPosition_{};        // last position written to the Transform (on the mesh)
    uint32_t seenVersion_ = 0;      // the Transform's world version after that write
    bool capacityWarned_ = false;
};

}  // namespace pb
