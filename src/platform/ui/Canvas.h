#pragma once
// The root of a screen-space user interface. Its rectangle is the whole screen; the
// elements below it lay out in canvas units, which the scale factor turns into pixels.
//
// Scale modes:
//   ConstantPixelSize    one canvas unit = scaleFactor pixels.
//   ScaleWithScreenSize  the layout is made for referenceResolution (zero: the project's
//                        reference screen); the scale follows the screen's width
//                        (matchWidthOrHeight 0), its height (1) or a blend between them,
//                        blended in logarithmic space: 2^lerp(log2(w/refW), log2(h/refH), match).
//
// Canvases on top of other canvases take pointer events first: a higher sortingOrder wins;
// between equal orders, the canvas enabled later. A canvas inside another canvas is
// part of its root canvas (it has the root's scale and order).
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/Rect.h"

#include <cstdint>

namespace pb {

class Canvas final : public Behaviour {
public:
    enum class RenderMode { ScreenSpaceOverlay };
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1;                // ConstantPixelSize
    Vector2 referenceResolution{0, 0};    // ScaleWithScreenSize; zero = the project's reference screen
    float matchWidthOrHeight = 0;         // ScaleWithScreenSize: 0 width .. 1 height
    int sortingOrder = 0;

    // Pixels per canvas unit on the current screen (always > 0).
    float GetScaleFactor() const;
    // The same on a screen of `screen` pixels (a layout pass reads the screen once).
    float ScaleFactorFor(Vector2 screen) const;
    // The canvas's size in canvas units (the screen divided by the scale).
    Vector2 CanvasSize() const;
    // No other Canvas above this one.
    bool isRootCanvas() const;
    // The topmost Canvas on `go` or above it, or nullptr.
    static Canvas* RootOf(const GameObject& go);

    // Order in which the canvas was enabled (later = on top among equal sortingOrder).
    uint64_t EnableSerial() const { return enableSerial_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    uint64_t enableSerial_ = 0;
};

}  // namespace pb
