/*
 * Polls for a press, runs the callback, then deactivates its own object.
 */
#include "ui/MoveTutorial.h"

#include "platform/assets/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"

namespace pb {

void MoveTutorial::Show() { gameObject().SetActive(true); }

void MoveTutorial::Update() {
    // A finger already held down also counts as a touch.
    if (Input::GetMouseButtonDown(0) || Input::touchCount() > 0) {
        if (endAction) endAction();
        gameObject().SetActive(false);
    }
}

REGISTER_COMPONENT(MoveTutorial);

}  // namespace pb
