#include "player/FloatingJoystick.h"

#include "platform/assets/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/RectTransform.h"

namespace pb {

REGISTER_COMPONENT_BASE(FloatingJoystick, Joystick);

void FloatingJoystick::OnStart() {
    Joystick::OnStart();
    background->gameObject().SetActive(false);
}

void FloatingJoystick::OnPointerDown(PointerEventData& eventData) {
    // A mouse press alone never shows the joystick.
    if (Input::touchCount() == 0) return;
    _touch = Input::GetTouch(0);
    // Only a finger that has just landed counts; an older finger held as touch 0 does not.
    if (_touch.phase == TouchPhase::Began) StartRoutine(TimeCounting(eventData));
}

Routine FloatingJoystick::TimeCounting(PointerEventData eventData) {
    isActivated = true;
    float remaining = kHoldTime;
    // `_touch` is the copy taken at the press and is not refreshed: the time decides.
    while (remaining > 0 && _touch.phase != TouchPhase::Ended) {
        remaining -= Time::deltaTime();
        co_await NextFrame();
    }
    if (_touch.phase == TouchPhase::Ended || remaining > 0 || !isActivated) co_return;

    // Show the base under the first touch point and start the input there (at zero).
    background->anchoredPosition = ScreenPointToAnchoredPosition(eventData.position);
    background->gameObject().SetActive(true);
    Joystick::OnPointerDown(eventData);
}

void FloatingJoystick::OnPointerUp(PointerEventData& eventData) {
    if (!isActivated && !background->gameObject().activeSelf()) return;
    background->gameObject().SetActive(false);
    Joystick::OnPointerUp(eventData);
    isActivated = false;
}

}  // namespace pb
