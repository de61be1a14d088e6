/*
 * Forwards a component's lifetime, enabling and routine calls to the running engine, and lets
 * other parts reach its protected hooks through Engine::Guard.
 */
#include "platform/core/Component.h"

#include "platform/core/ComponentTypes.h"
#include "platform/core/Engine.h"

#include <typeinfo>

namespace pb {

Component::~Component() {
    // Also stops the routines still counted in routineCount_, so none outlives its owner.
    if (Engine* e = Engine::TryGet()) e->ForgetComponent(*this);
}

void Component::SetEnabled(bool on) {
    // With an engine, OnEnable or OnDisable may run before this returns; without one only the flag
    // changes.
    if (Engine* e = Engine::TryGet())
        e->SetComponentEnabled(*this, on);
    else
        enabled_ = on;
}

std::string Component::TypeName() const {
    if (type_) return ComponentTypes::NameOf(*type_);
    return typeid(*this).name();
}

// Engine::Get() throws std::logic_error when no engine runs; of these four only the count works
// without one.
RoutineHandle Component::StartRoutine(Routine routine) { return Engine::Get().Routines().Start(*this, std::move(routine)); }
void Component::StopRoutine(RoutineHandle handle) { Engine::Get().Routines().Stop(*this, handle); }
void Component::StopAllRoutines() { Engine::Get().Routines().StopAll(*this); }
int Component::RunningRoutineCount() const { return routineCount_; }

void HookAccess::TriggerEnter(Component& c, Collider& other) {
    Engine::Guard(c, "OnTriggerEnter", [&] { c.OnTriggerEnter(other); });
}
void HookAccess::TriggerExit(Component& c, Collider& other) {
    Engine::Guard(c, "OnTriggerExit", [&] { c.OnTriggerExit(other); });
}
void HookAccess::CollisionEnter(Component& c, Collision& collision) {
    Engine::Guard(c, "OnCollisionEnter", [&] { c.OnCollisionEnter(collision); });
}

}  // namespace pb
