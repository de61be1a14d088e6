/*
 * Forwards an agent's public calls to the navigation world that holds it and supplies the plain
 * answers for an agent that no world holds. The stored world pointer counts only while the engine
 * epoch matches the one noted when the agent was added. Enabling registers the agent; disabling
 * takes it out and clears the pointer, so later calls take the branch without a world.
 */
#include "platform/navigation/NavMeshAgent.h"

#include "platform/assets/Registry.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/navigation/NavigationWorld.h"

namespace pb {

NavigationWorld* NavMeshAgent::World() const {
    return (world_ && worldEpoch_ == Engine::Epoch()) ? world_ : nullptr;
}

// Normally OnDisable has taken the agent out already; an engine tearing down leftovers
// without hooks deletes it directly.
NavMeshAgent::~NavMeshAgent() {
    if (NavigationWorld* w = World()) w->RemoveAgent(*this);
}

void NavMeshAgent::OnEnable() { NavigationWorld::Get().AddAgent(*this); }

void NavMeshAgent::OnDisable() {
    if (NavigationWorld* w = World()) w->RemoveAgent(*this);
    // Repeated here because RemoveAgent, which resets the same fields, is skipped when the epoch
    // has changed.
    world_ = nullptr;
    crowdIndex_ = -1;
    velocity_ = Vector3::zero();
}

bool NavMeshAgent::SetDestination(Vector3 target) {
    NavigationWorld* w = World();
    return w && w->SetAgentDestination(*this, target);
}

Vector3 NavMeshAgent::destination() const { return hasDestination_ ? destination_ : transform().position(); }

bool NavMeshAgent::Warp(Vector3 position) {
    NavigationWorld* w = World();
    if (!w) w = &NavigationWorld::Get();  // a disabled agent can still be placed
    return w->WarpAgent(*this, position);
}

void NavMeshAgent::SetIsStopped(bool stopped) {
    if (stopped_ == stopped) return;
    // Kept even without a world, since placing the agent later reads the flag.
    stopped_ = stopped;
    if (NavigationWorld* w = World()) w->SetAgentStopped(*this, stopped);
}

void NavMeshAgent::ResetPath() {
    if (NavigationWorld* w = World())
        w->ResetAgentPath(*this);
    else
        hasDestination_ = false;
}

float NavMeshAgent::remainingDistance() const {
    NavigationWorld* w = World();
    if (!w) return 0;
    return w->AgentRemainingDistance(*this);
}

bool NavMeshAgent::hasPath() const {
    NavigationWorld* w = World();
    // A destination is set as soon as a target is accepted, before the crowd has found a route to
    // it.
    return w && hasDestination_ && !w->AgentPathPending(*this) && !w->AgentPathFailed(*this);
}

bool NavMeshAgent::pathPending() const {
    NavigationWorld* w = World();
    return w && w->AgentPathPending(*this);
}

REGISTER_COMPONENT(NavMeshAgent, FIELD(speed), FIELD(angularSpeed), FIELD(acceleration), FIELD(stoppingDistance),
                   FIELD(radius), FIELD(height), FIELD(baseOffset));

}  // namespace pb
