/*
 * Walks an agent between random points on a circle around its starting place. OnStart records the
 * centre, then MoveTaimer runs leg after leg until the agent is gone or disabled.
 */
#include "world/CityMovement.h"

#include "platform/assets/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/navigation/NavMeshAgent.h"

#include <cmath>

namespace pb {

REGISTER_COMPONENT(CityMovement);

void CityMovement::OnStart() {
    navmesh = GetComponent<NavMeshAgent>();
    stPos = transform().position();
    if (!navmesh) {
        Log::Warning("CityMovement on '{}': no navigation agent to walk with", gameObject().Path());
        return;
    }
    StartRoutine(MoveTaimer());
}

Routine CityMovement::MoveTaimer() {
    // One leg after another: a loop, so that a long walk does not nest routines.
    for (;;) {
        ++legs;
        const float theta = Random::Range(0.0f, 360.0f) * (Mathf::PI / 180.0f);
        // With kRadius 10, a draw of 90 degrees puts the target about 10 along z and leaves x
        // nearly unchanged.
        lookObj = {stPos.x + kRadius * std::cos(theta), 0, stPos.z + kRadius * std::sin(theta)};
        if (NavMeshAgent* agent = navmesh.Get()) agent->SetDestination(lookObj);
        float timer = 0;
        do {
            timer += Time::deltaTime();
            co_await NextFrame();
        } while (timer < kLegSeconds);
        // Resolved anew, since the agent may have been destroyed during the frames waited.
        NavMeshAgent* agent = navmesh.Get();
        if (!agent || !agent->enabled()) co_return;
    }
}

}  // namespace pb
