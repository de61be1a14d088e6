/*
 * Answers the game's input queries by passing them to the InputModule, which is looked up anew on
 * each call. Without a module, buttons and keys read false, the pointer is at the default Vector2
 * and the touch list is empty. touchCount and GetTouch both go through touches(), so they agree on
 * the list.
 */
#include "platform/input/Input.h"

#include "platform/input/InputModule.h"

#include <stdexcept>
#include <string>

namespace pb {
namespace {
const std::vector<Touch>& NoTouches() {
    // Static, because touches() returns a reference that has to outlive the call.
    static const std::vector<Touch> none;
    return none;
}
}  // namespace

int Input::touchCount() { return static_cast<int>(touches().size()); }

Touch Input::GetTouch(int index) {
    const auto& t = touches();
    // With no module the list is empty, so index 0 throws as well.
    if (index < 0 || static_cast<size_t>(index) >= t.size())
        throw std::out_of_range("Input::GetTouch(" + std::to_string(index) + "): " + std::to_string(t.size()) +
                                " touches this frame");
    return t[static_cast<size_t>(index)];
}

const std::vector<Touch>& Input::touches() {
    InputModule* m = InputModule::TryGet();
    return m ? m->touches() : NoTouches();
}

bool Input::GetMouseButton(int button) {
    InputModule* m = InputModule::TryGet();
    return m && m->PointerButton(button);
}
bool Input::GetMouseButtonDown(int button) {
    InputModule* m = InputModule::TryGet();
    return m && m->PointerButtonDown(button);
}
bool Input::GetMouseButtonUp(int button) {
    InputModule* m = InputModule::TryGet();
    return m && m->PointerButtonUp(button);
}
Vector2 Input::mousePosition() {
    InputModule* m = InputModule::TryGet();
    return m ? m->PointerPosition() : Vector2{};
}

bool Input::GetKey(KeyCode key) {
    InputModule* m = InputModule::TryGet();
    return m && m->Key(key);
}
bool Input::GetKeyDown(KeyCode key) {
    InputModule* m = InputModule::TryGet();
    return m && m->KeyDown(key);
}
bool Input::GetKeyUp(KeyCode key) {
    InputModule* m = InputModule::TryGet();
    return m && m->KeyUp(key);
}
bool Input::anyKey() {
    InputModule* m = InputModule::TryGet();
    return m && m->AnyKey();
}

}  // namespace pb
