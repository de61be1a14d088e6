#pragma once
// An on-screen joystick: a background rectangle with a handle that follows the finger.
// The object carrying it is the touch area (give it a Graphic that receives touches);
// `background` is the visible base and `handle` the knob, a child of the background.
//
// A press starts the input at the pointer (OnPointerDown handles it as a drag there,
// through the virtual OnDrag), a drag follows it, a release sets it back to 0 and the
// handle back to the centre. The input is the pointer's offset from the
// background's centre in background radii, per axis: axisOptions keeps one axis or both,
// a length up to deadZone reads as 0, and a longer one than 1 is cut to length 1, so
// Horizontal()/Vertical() lie in -1..1 and Direction() within the unit circle. The
// handle moves by input * radius * handleRange inside the background.
//
// Game controls derive from it and extend the virtual handlers, calling the base ones.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/IDragHandler.h"
#include "platform/ui/IPointerDownHandler.h"
#include "platform/ui/IPointerUpHandler.h"

namespace pb {

class RectTransform;

class Joystick : public Behaviour, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler {
public:
    enum class AxisOptions { Both, Horizontal, Vertical };

    float handleRange = 1;   // how far the handle goes, in background radii
    float deadZone = 0;      // 0..1 of a radius
    AxisOptions axisOptions = AxisOptions::Both;
    Ref<RectTransform> background;
    Ref<RectTransform> handle;

    float Horizontal() const { return input_.x; }
    float Vertical() const { return input_.y; }
    Vector2 Direction() const { return input_; }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;

    // The anchored position of `background` that puts its pivot at the screen point.
    Vector2 ScreenPointToAnchoredPosition(Vector2 screenPoint) const;

protected:
    // Sets the control up: the background's pivot and the handle's anchors and pivot
    // at their centres, the handle centred, the input 0.
    void OnStart() override;
    // A control switched off while held lets go.
    void OnDisable() override;

    // Turns an offset in background radii into the input (axis options, dead zone,
    // unit circle).
    virtual Vector2 ShapeInput(Vector2 offset) const;
    void ResetInput();

    Vector2 input_{};
};

}  // namespace pb
