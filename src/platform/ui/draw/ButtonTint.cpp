/*
 * Works out once a frame which buttons are held and turns that into a colour multiplier for
 * drawing. Update feeds every touch and the mouse through Track, which remembers the button each
 * hold started on and compares it with the one under the pointer now. IsPressed and For only read
 * the resulting list, so Update has to run before them in the frame.
 */
#include "platform/ui/draw/ButtonTint.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/IPointerClickHandler.h"

#include <algorithm>

namespace pb {
namespace {

constexpr int kMouse = -1;

}  // namespace

const Button* ButtonTint::ButtonAt(const EventSystem& events, Vector2 screenPoint) {
    const Graphic* g = events.Raycast(screenPoint);
    if (!g) return nullptr;
    // Climbs from the graphic that was hit, so a press on a label inside a button finds the button
    // above it.
    for (const Transform* t = &g->transform(); t; t = t->parent()) {
        const Button* button = nullptr;
        bool handler = false;
        for (Component* c : t->gameObject().components()) {
            if (!c->isActiveAndEnabled() || !dynamic_cast<IPointerClickHandler*>(c)) continue;
            handler = true;
            if (!button) button = dynamic_cast<const Button*>(c);
        }
        if (handler) return button;  // the click goes here, whether or not it is a button
    }
    return nullptr;
}

void ButtonTint::Track(const EventSystem& events, int pointer, Vector2 position, bool began, bool held) {
    auto it = std::find_if(holds_.begin(), holds_.end(), [pointer](const Hold& h) { return h.pointer == pointer; });
    if (!held) {
        if (it != holds_.end()) holds_.erase(it);
        return;
    }
    const Button* under = ButtonAt(events, position);
    if (began || it == holds_.end()) {
        // A hold first seen now counts from here (a press in a frame this pass did not draw).
        if (it == holds_.end()) {
            holds_.push_back({pointer, under, true});
            it = holds_.end() - 1;
        } else {
            // A new press under an id that is still held starts over with the button now under it.
            it->button = under;
        }
    }
    it->seen = true;
    // Sliding off lifts the tint but keeps the hold, so sliding back presses the button again. The
    // search keeps two fingers on one button from listing it twice.
    if (it->button && it->button == under && std::find(pressed_.begin(), pressed_.end(), under) == pressed_.end())
        pressed_.push_back(under);
}

void ButtonTint::Update(const EventSystem& events) {
    pressed_.clear();
    for (Hold& h : holds_) h.seen = false;
    for (const Touch& t : Input::touches()) {
        const bool held = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
        Track(events, t.fingerId, t.position, t.phase == TouchPhase::Began, held);
    }
    Track(events, kMouse, Input::mousePosition(), Input::GetMouseButtonDown(0), Input::GetMouseButton(0));
    // Fingers gone from the list without an end.
    std::erase_if(holds_, [](const Hold& h) { return !h.seen; });
}

bool ButtonTint::IsPressed(const Button& button) const {
    return std::find(pressed_.begin(), pressed_.end(), &button) != pressed_.end();
}

Color ButtonTint::For(const Graphic& graphic) const {
    for (Component* c : graphic.gameObject().components()) {
        const auto* b = dynamic_cast<const Button*>(c);
        if (!b || !b->isActiveAndEnabled()) continue;
        // The first enabled button on the object decides, and being disabled wins over being held.
        if (!b->interactable) return disabled;
        return IsPressed(*b) ? pressed : Color::white();
    }
    return Color::white();
}

}  // namespace pb
