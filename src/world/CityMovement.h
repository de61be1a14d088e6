#pragma once
// world/CityMovement.h — a townsperson (or a portal figure) that wanders about its start
// point: every 3 s of scaled time it heads for a new random point on a circle of radius 10
// around where it stood at its first frame, on the navigation mesh at height 0, whether or
// not it reached the last one. Once its agent is switched off (its portal fired, say), it
// finishes the leg it is on and wanders no more.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace pb {

class NavMeshAgent;

class CityMovement : public Behaviour {
public:
    static constexpr float kRadius = 10.0f;      // of the circle of destinations
    static constexpr float kLegSeconds = 3.0f;   // of one leg

    Vector3 LookObj() const { return lookObj; }
    Vector3 StPos() const { return stPos; }
    // Legs started so far.
    int Legs() const { return legs; }

protected:
    void OnStart() override;

private:
    Routine MoveTaimer();

    Ref<NavMeshAgent> navmesh;  // the object's own agent
    Vector3 lookObj{};          // the destination chosen last
    Vector3 stPos{};            // the centre of the wandering
    int legs = 0;
};

}  // namespace pb
