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
// On desktop the keyboard steers it too: while no pointer holds the control, the arrow keys
// and WASD give the input (right/left, up/down; a diagonal is cut to length 1 like a drag,
// and the axis options and dead zone apply), and the handle shows it. Letting go of the keys
// sets the input back to 0, as a lift does. A control that needs a press held for a while
// before it steers says so through KeyboardHoldTime(). The keys are read once per frame, on
// the first query of the input or in the control's update, whichever comes first, so every
// reader in a frame sees the same value and the frame's order of updates does not matter.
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

    float Horizontal() const { return Direction().x; }
    float Vertical() const { return Direction().y; }
    // The pointer's input while a pointer holds the control, else the keyboard's.
    Vector2 Direction() const;

    // The raw direction of the steering keys held now (arrows and WASD; opposite keys cancel),
    // each axis -1, 0 or 1.
    static Vector2 KeyboardAxes();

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
    // Keeps the keyboard's hold time running in frames where nothing reads the input.
    void Update() override;

    // A pointer holds the control now (pressed on it and not lifted yet).
    virtual bool PointerHolds() const { return pointerHeld_; }
    // Scaled seconds the steering keys must be held before they steer (0: at once).
    virtual float KeyboardHoldTime() const { return 0; }

    // Turns an offset in background radii into the input (axis options, dead zone,
    // unit circle).
    virtual Vector2 ShapeInput(Vector2 offset) const;
    void ResetInput();

    Vector2 input_{};

private:
    // Reads the keys for this frame (once per frame).
    void RefreshKeyboard() const;

    bool pointerHeld_ = false;
    mutable int keyboardFrame_ = -1;   // frame the keys were last read in
    mutable float keysHeldFor_ = 0;    // scaled seconds the steering keys have been held
    mutable Vector2 keyboardInput_{};  // the keyboard's shaped input this frame
    mutable bool keyboardMovedHandle_ = false;
};

}  // namespace pb
