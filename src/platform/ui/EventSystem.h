#pragma once
// Pointer routing for the user interface. Right after the input devices were polled
// (InputModule), every press, move and release of a finger or of the mouse's primary
// button goes to the topmost element under the pointer that receives touches: an
// active, enabled Graphic with raycastTarget on, on an active, enabled canvas. Topmost
// means on the canvas with the highest sortingOrder (later-enabled among equal orders),
// and there later in hierarchy order (children above their parents, later siblings
// above earlier ones).
//
// The element's object, or its nearest ancestor with a handler of the kind, gets:
//   press    OnPointerDown
//   move     OnBeginDrag once the pointer has moved dragThreshold pixels from the press,
//            then OnDrag in every frame it moves (to the drag handler found at the press)
//   release  OnPointerUp (to the up handler found at the press), OnPointerClick when the
//            release is over the same click handler as the press, then OnEndDrag
// A cancelled touch gets the release without the click. A drag that begins on another
// object than the click handler's ends the chance of a click. An element that receives
// touches but has no handler stops the event: nothing below it gets it.
#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/input/InputListener.h"
#include "platform/ui/PointerEventData.h"

#include <cstdint>
#include <vector>

namespace pb {

class Canvas;
class Graphic;

class EventSystem final : public EngineModule, public InputListener {
public:
    // The running engine's event system (one of its services: see EngineServices), which
    // the input module calls after each poll.
    static EventSystem& Get();
    static EventSystem* TryGet();

    float dragThreshold = 10;  // pixels from the press before a drag begins

    // The topmost graphic that receives touches at this screen point, or nullptr.
    Graphic* Raycast(Vector2 screenPoint) const;

    // Canvases and graphics register themselves while enabled.
    void AddCanvas(Canvas& c);
    void RemoveCanvas(Canvas& c);
    void AddGraphic(Graphic& g);
    void RemoveGraphic(Graphic& g);
    uint64_t NextCanvasSerial() { return ++canvasSerial_; }
    const std::vector<Canvas*>& canvases() const { return canvases_; }
    const std::vector<Graphic*>& graphics() const { return graphics_; }

    void AfterInputPoll() override;

private:
    struct Pointer {
        int id = 0;
        bool down = false;
        PointerEventData data;
        Ref<GameObject> upTarget;
    };

    Pointer& PointerFor(int id);
    void Press(Pointer& p, Vector2 position);
    void Move(Pointer& p, Vector2 position, Vector2 delta);
    void Release(Pointer& p, Vector2 position, bool canceled);

    std::vector<Canvas*> canvases_;
    std::vector<Graphic*> graphics_;
    std::vector<Pointer> pointers_;
    uint64_t canvasSerial_ = 0;
};

}  // namespace pb
