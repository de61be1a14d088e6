/*
 * Builds one input vector from two sources, pointer events and steering keys, passes both through
 * ShapeInput and moves the handle to match. The pointer handlers write input_ as events arrive,
 * while RefreshKeyboard samples the keys for both Update and Direction and returns early once it
 * has run in the current frame. PointerHolds picks the source, so overriding it changes what
 * Direction returns as well as who moves the handle.
 */
#include "platform/ui/Joystick.h"

#include "platform/assets/Registry.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/RectTransform.h"

namespace pb {

REGISTER_ENUM(Joystick::AxisOptions, Both, Horizontal, Vertical);
REGISTER_COMPONENT(Joystick, FIELD(handleRange), FIELD(deadZone), FIELD(axisOptions), FIELD(background),
                   FIELD(handle));

void Joystick::OnStart() {
    const Vector2 centre{0.5f, 0.5f};
    background->pivot = centre;
    // With its anchors at the centre, the handle's anchoredPosition is its offset from the
    // background's centre, which the later moves rely on.
    if (RectTransform* h = handle.Get()) {
        h->anchorMin = centre;
        h->anchorMax = centre;
        h->pivot = centre;
    }
    ResetInput();
}

void Joystick::OnDisable() {
    ResetInput();
    pointerHeld_ = false;
    // Forgetting the frame lets a query later in this same frame read the keys again, with the
    // hold time back at 0.
    keyboardFrame_ = -1;
    keysHeldFor_ = 0;
    keyboardInput_ = {0, 0};
    keyboardMovedHandle_ = false;
}

void Joystick::Update() { RefreshKeyboard(); }

Vector2 Joystick::KeyboardAxes() {
    Vector2 axes{0, 0};
    if (Input::GetKey(KeyCode::RightArrow) || Input::GetKey(KeyCode::D)) axes.x += 1;
    if (Input::GetKey(KeyCode::LeftArrow) || Input::GetKey(KeyCode::A)) axes.x -= 1;
    if (Input::GetKey(KeyCode::UpArrow) || Input::GetKey(KeyCode::W)) axes.y += 1;
    if (Input::GetKey(KeyCode::DownArrow) || Input::GetKey(KeyCode::S)) axes.y -= 1;
    return axes;
}

Vector2 Joystick::Direction() const {
    if (PointerHolds()) return input_;
    RefreshKeyboard();
    return keyboardInput_;
}

void Joystick::RefreshKeyboard() const {
    if (keyboardFrame_ == Time::frameCount()) return;
    keyboardFrame_ = Time::frameCount();
    const Vector2 axes = KeyboardAxes();
    // A pointer on the control wins; the keys count again (from a fresh hold) after it lifts.
    if (PointerHolds() || (axes.x == 0 && axes.y == 0)) {
        keysHeldFor_ = 0;
        keyboardInput_ = {0, 0};
    } else {
        // The current frame counts at once: with a hold time of 0.25 and frames of 0.125 s, the
        // keys steer from the second frame on.
        keysHeldFor_ += Time::deltaTime();
        keyboardInput_ = keysHeldFor_ >= KeyboardHoldTime() ? ShapeInput(axes) : Vector2{0, 0};
    }
    if (PointerHolds()) {
        keyboardMovedHandle_ = false;
        return;
    }
    // The handle shows the keys' input; it goes back to the centre once, when they let go.
    const bool steering = keyboardInput_.x != 0 || keyboardInput_.y != 0;
    // Idle keys leave the handle alone; without this test they would write its position in every
    // frame.
    if (!steering && !keyboardMovedHandle_) return;
    keyboardMovedHandle_ = steering;
    RectTransform* h = handle.Get();
    RectTransform* bg = background.Get();
    if (h && bg) {
        const Vector2 local = bg->rect().size() * 0.5f;
        h->anchoredPosition = Vector2{keyboardInput_.x * local.x, keyboardInput_.y * local.y} * handleRange;
    }
}

void Joystick::OnPointerDown(PointerEventData& eventData) {
    pointerHeld_ = true;
    OnDrag(eventData);
}

void Joystick::OnDrag(PointerEventData& eventData) {
    RectTransform& bg = *background;
    Rect screen = bg.GetScreenRect();
    Vector2 radius = screen.size() * 0.5f;
    // A background with no extent on the screen has no radius to divide by, so the input reads 0
    // although the pointer still holds.
    if (radius.x <= 0 || radius.y <= 0) {
        ResetInput();
        return;
    }
    Vector2 offset = eventData.position - screen.center();
    // With a radius of 100 pixels, a pointer 150 to the right gives (1.5, 0), which is cut to (1,
    // 0).
    input_ = ShapeInput({offset.x / radius.x, offset.y / radius.y});
    if (RectTransform* h = handle.Get()) {
        Vector2 local = bg.rect().size() * 0.5f;
        h->anchoredPosition = Vector2{input_.x * local.x, input_.y * local.y} * handleRange;
    }
}

void Joystick::OnPointerUp(PointerEventData&) {
    pointerHeld_ = false;
    ResetInput();
}

Vector2 Joystick::ShapeInput(Vector2 offset) const {
    // The unused axis goes before the length is measured: Horizontal with (0.1, 0.9) and a dead
    // zone of 0.2 has length 0.1 and reads as 0. Lengths past the dead zone are not rescaled, so
    // 0.3 stays 0.3.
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
