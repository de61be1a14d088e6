#pragma once
// autopilot/ScreenTap.h — what the scripted player can tap, found the way a player finds
// it: by looking at the screen. Buttons are chosen by what their click is bound to in the
// scene data (the play button is the one bound to "Play_Click"), and tapped at a point of
// their rectangle where a press really reaches them (not covered by another element, on
// screen). Nothing here calls a click handler.
#include "platform/core/Math.h"

#include <optional>
#include <string_view>

namespace pb {

class Button;
class GameObject;

class ScreenTap {
public:
    // A button that takes a click now (interactable, enabled, on an active object) whose
    // onClick calls `method`; when `target` is given, a call of that method on `target`;
    // when `under` is given, only buttons inside that object. The first in creation
    // order, or nullptr.
    static Button* FindButton(std::string_view method, const GameObject* target = nullptr,
                              const GameObject* under = nullptr);

    // A screen point inside `element`'s rectangle where the topmost element that takes
    // touches is `element` or lies inside it: the centre when that works, else the first
    // such point of a 7 x 7 grid over the part of the rectangle on screen. nullopt when
    // the element has no rectangle or no area, is off screen or covered everywhere.
    static std::optional<Vector2> PointOn(const GameObject& element);
};

}  // namespace pb
