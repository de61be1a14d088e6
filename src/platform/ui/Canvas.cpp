/*
 * Computes the pixels-per-unit scale from the screen size, finds the topmost canvas over an
 * object, and keeps the event system's canvas list in step with enabling and disabling. The scale
 * is worked out on each call, not stored.
 */
#include "platform/ui/Canvas.h"

#include "platform/assets/Assets.h"
#include "platform/assets/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Screen.h"
#include "platform/ui/ComponentLookup.h"
#include "platform/ui/EventSystem.h"

#include <cmath>

namespace pb {

REGISTER_ENUM(Canvas::RenderMode, ScreenSpaceOverlay);
REGISTER_ENUM(Canvas::ScaleMode, ConstantPixelSize, ScaleWithScreenSize);
REGISTER_COMPONENT(Canvas, FIELD(renderMode), FIELD(uiScaleMode), FIELD(scaleFactor), FIELD(referenceResolution),
                   FIELD(matchWidthOrHeight), FIELD(sortingOrder));

float Canvas::GetScaleFactor() const { return ScaleFactorFor(Screen::size()); }

float Canvas::ScaleFactorFor(Vector2 screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
    Vector2 ref = referenceResolution;
    if (ref.x <= 0 || ref.y <= 0) ref = Assets::Project().referenceScreen;
    if (ref.x <= 0 || ref.y <= 0) return 1.0f;
    float logW = std::log2(screen.x / ref.x);
    float logH = std::log2(screen.y / ref.y);
    // Blending logarithms treats doubling and halving alike: a 1600x300 screen on an 800x600
    // reference gives 1 and -1, so a match of 0.5 yields 2^0 = 1.
    float s = std::exp2(Mathf::Lerp(logW, logH, matchWidthOrHeight));
    // A zero screen side can give 0 or NaN here; falling back to 1 keeps the division in
    // CanvasSize valid.
    return s > 0 && std::isfinite(s) ? s : 1.0f;
}

Vector2 Canvas::CanvasSize() const { return Screen::size() / GetScaleFactor(); }

bool Canvas::isRootCanvas() const {
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (detail::FindExact<Canvas>(t->gameObject())) return false;
    return true;
}

Canvas* Canvas::RootOf(const GameObject& go) {
    Canvas* found = nullptr;
    // Walks on to the root, so the last canvas found wins, even a disabled one.
    for (const Transform* t = &go.transform(); t; t = t->parent())
        if (Canvas* c = detail::FindExact<Canvas>(t->gameObject())) found = c;
    return found;
}

void Canvas::OnEnable() {
    EventSystem& es = EventSystem::Get();
    // A fresh serial each time, so re-enabling puts this canvas above its equals.
    enableSerial_ = es.NextCanvasSerial();
    es.AddCanvas(*this);
}

void Canvas::OnDisable() {
    if (EventSystem* es = EventSystem::TryGet()) es->RemoveCanvas(*this);
}

}  // namespace pb
