#pragma once
// Which buttons are held down this frame, for their colour tint. A button is pressed while
// a finger (or the mouse's primary button) that went down on it stays down and is still
// over it, as the event system routes pointers: the topmost graphic that takes touches
// under the pointer, then the nearest object at or above it with a click handler.
//
// The tint multiplies the colour of the graphics on the button's own object (its face);
// labels and icons below it keep theirs. A button that is not interactable takes the
// disabled tint.
#include "platform/core/Math.h"

#include <vector>

namespace pb {

class Button;
class EventSystem;
class Graphic;

class ButtonTint {
public:
    Color pressed{0.78f, 0.78f, 0.78f, 1};
    Color disabled{0.78f, 0.78f, 0.78f, 0.5f};

    // Once a frame, after input was polled.
    void Update(const EventSystem& events);
    // The multiplier for this graphic's colour (white when it is no button's face).
    Color For(const Graphic& graphic) const;
    bool IsPressed(const Button& button) const;

    // The button that a pointer at this screen point would click, or nullptr.
    static const Button* ButtonAt(const EventSystem& events, Vector2 screenPoint);

private:
    struct Hold {
        int pointer;            // finger id, or -1 for the mouse
        const Button* button;   // pressed at the start of the hold (compared, never followed)
        bool seen;
    };
    void Track(const EventSystem& events, int pointer, Vector2 position, bool began, bool held);

    std::vector<Hold> holds_;
    std::vector<const Button*> pressed_;
};

}  // namespace pb
