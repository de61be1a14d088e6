/*
 * Finds what to tap and where: one search picks an interactable button by the method its click
 * calls, the other picks a screen point where the event system's raycast really hits a given
 * element. Both read the current state and queue no input; an empty result means no match right
 * now.
 */
#include "autopilot/ScreenTap.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>

namespace pb {

namespace {

// One and the same call must match both method and target; a null target accepts any object.
bool Calls(const Button& b, std::string_view method, const GameObject* target) {
    for (const EventCall& call : b.onClick.calls) {
        if (call.method != method) continue;
        if (!target || call.target.Get() == target) return true;
    }
    return false;
}

}  // namespace

Button* ScreenTap::FindButton(std::string_view method, const GameObject* target, const GameObject* under) {
    Engine* engine = Engine::TryGet();
    if (!engine) return nullptr;
    for (Component* c : engine->LiveComponents()) {
        auto* b = dynamic_cast<Button*>(c);
        if (!b || !b->IsInteractable() || b->gameObject().IsPendingDestroy()) continue;
        if (under && !b->transform().IsChildOf(under->transform())) continue;
        if (Calls(*b, method, target)) return b;
    }
    return nullptr;
}

std::optional<Vector2> ScreenTap::PointOn(const GameObject& element) {
    if (!element.activeInHierarchy()) return std::nullopt;
    const RectTransform* rt = element.GetComponent<RectTransform>();
    if (!rt) return std::nullopt;
    const Rect r = rt->GetScreenRect();
    // The part of the rectangle on the screen.
    const float x0 = std::max(r.xMin(), 0.0f), x1 = std::min(r.xMax(), static_cast<float>(Screen::width()));
    const float y0 = std::max(r.yMin(), 0.0f), y1 = std::min(r.yMax(), static_cast<float>(Screen::height()));
    // Clipping inverts the range of an off-screen element: x from 1200 to 1300 on a 1080 wide
    // screen gives x0 = 1200, x1 = 1080.
    if (x1 <= x0 || y1 <= y0) return std::nullopt;

    const EventSystem& events = EventSystem::Get();
    auto reaches = [&](Vector2 p) {
        const Graphic* hit = events.Raycast(p);
        // A hit on a descendant counts too, while an unrelated graphic in front rules the point
        // out.
        return hit && hit->transform().IsChildOf(element.transform());
    };
    const Vector2 centre{(x0 + x1) * 0.5f, (y0 + y1) * 0.5f};
    if (reaches(centre)) return centre;
    // The centre may be covered while an edge is still free, so 49 more points are tried, from the
    // bottom row up; a 700 pixel width is probed at 50, 150 and so on to 650.
    constexpr int kGrid = 7;
    for (int iy = 0; iy < kGrid; ++iy) {
        for (int ix = 0; ix < kGrid; ++ix) {
            // Cell centres, so no point sits on an edge shared with a neighbour.
            const Vector2 p{x0 + (x1 - x0) * (static_cast<float>(ix) + 0.5f) / kGrid,
                            y0 + (y1 - y0) * (static_cast<float>(iy) + 0.5f) / kGrid};
            if (reaches(p)) return p;
        }
    }
    return std::nullopt;
}

}  // namespace pb
