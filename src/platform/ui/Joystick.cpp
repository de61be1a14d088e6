#include "platform/ui/Joystick.h"

#include "platform/assets/Registry.h"
#include "platform/ui/RectTransform.h"

namespace pb {

REGISTER_ENUM(Joystick::AxisOptions, Both, Horizontal, Vertical);
REGISTER_COMPONENT(Joystick, FIELD(handleRange), FIELD(deadZone), FIELD(axisOptions), FIELD(background),
                   FIELD(handle));

void Joystick::OnStart() {
    const Vector2 centre{0.5f, 0.5f};
    background->pivot = centre;
    if (RectTransform* h = handle.Get()) {
        h->anchorMin = centre;
        h->anchorMax = centre;
        h->pivot = centre;
    }
    ResetInput();
}

void Joystick::OnDisable() { ResetInput(); }

void Joystick::OnPointerDown(PointerEventData& eventData) { OnDrag(eventData); }

void Joystick::OnDrag(PointerEventData& eventData) {
    RectTransform& bg = *background;
    Rect screen = bg.GetScreenRect();
    Vector2 radius = screen.size() * 0.5f;
    if (radius.x <= 0 || radius.y <= 0) {
        ResetInput();
        return;
    }
    Vector2 offset = eventData.position - screen.center();
    input_ = ShapeInput({offset.x / radius.x, offset.y / radius.y});
    if (RectTransform* h = handle.Get()) {
        Vector2 local = bg.rect().size() * 0.5f;
        h->anchoredPosition = Vector2{input_.x * local.x, input_.y * local.y} * handleRange;
    }
}

void Joystick::OnPointerUp(PointerEventData&) { ResetInput(); }

Vector2 Joystick::ShapeInput(Vector2 offset) const {
    if (axisOptions == AxisOptions::Horizontal) offset.y = 0;
    if (axisOptions == AxisOptions::Vertical) offset.x = 0;
    float length = offset.magnitude();
    if (length <= Mathf::Clamp01(deadZone)) return {0, 0};
    if (length > 1) return offset / length;
    return offset;
}

void Joystick::ResetInput() {
    input_ = {0, 0};
    if (RectTransform* h = handle.Get()) h->anchoredPosition = {0, 0};
}

Vector2 Joystick::ScreenPointToAnchoredPosition(Vector2 screenPoint) const {
    Vector2 anchored{0, 0};
    if (!background->AnchoredPositionFor(screenPoint, anchored)) return {0, 0};
    return anchored;
}

}  // namespace pb
