#pragma once
// A visible user-interface element (image or text) with a colour. With raycastTarget on,
// an active, enabled graphic on an active canvas receives touches inside its rectangle
// (its object's RectTransform); the topmost one under a pointer gets the pointer events.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace pb {

class Canvas;
class RectTransform;

class Graphic : public Behaviour {
public:
    Color color = Color::white();
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    // The root canvas this graphic is on, or nullptr.
    Canvas* canvas() const;
    // Whether this graphic takes a pointer at this screen point now (an element of no
    // area takes none).
    bool ReceivesPointerAt(Vector2 screenPoint) const { return PointerCanvasAt(screenPoint) != nullptr; }
    // The root canvas when this graphic takes a pointer at this screen point, else nullptr.
    Canvas* PointerCanvasAt(Vector2 screenPoint) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace pb
