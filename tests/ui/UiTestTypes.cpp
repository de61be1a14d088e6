/*
 * Registers the test components with the methods and fields that scenes may name, and records
 * pointer events in one list shared by all probes.
 */
#include "UiTestTypes.h"

#include "platform/assets/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"

namespace pb::test {

// The derived types first on purpose: registrations in different files run in no fixed order.
REGISTER_COMPONENT_BASE(CallProbeChild, CallProbe, METHOD(Double));
REGISTER_COMPONENT_BASE(CountingJoystick, Joystick, FIELD(label));
REGISTER_COMPONENT(CallProbe, METHOD(Click), METHOD(Add), METHOD(SetScale), METHOD(SetFlag), METHOD(Say), METHOD(Fail));
REGISTER_COMPONENT(PointerProbe, FIELD(throwOnDown));

// Lives for the whole run, so the test fixture clears it.
std::vector<std::string>& PointerProbe::Log() {
    static std::vector<std::string> log;
    return log;
}

void PointerProbe::OnPointerDown(PointerEventData& e) {
    touchCountAtDown = Input::touchCount();
    if (touchCountAtDown > 0) phaseAtDown = Input::GetTouch(0).phase;
    Note("Down", e);
    // Thrown last, so a refused press is already in the log and in last.
    if (throwOnDown) throw std::runtime_error("probe refuses the press");
}

void PointerProbe::Note(const char* what, PointerEventData& e) {
    Log().push_back(gameObject().name + ":" + what);
    last = e;
}

}  // namespace pb::test
