#pragma once
// A picture: a sprite tinted by the colour. A Filled image shows only part of itself,
// fillAmount (0..1) of it, growing from fillOrigin in the way fillMethod says:
//   Horizontal  origin 0 left, 1 right          Vertical   origin 0 bottom, 1 top
//   Radial90    origin 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right
//   Radial180   origin 0 bottom, 1 left, 2 top, 3 right
//   Radial360   origin 0 bottom, 1 right, 2 top, 3 left    (fillClockwise: direction)
// The whole rectangle receives touches whatever the fill.
#include "platform/assets/AssetRef.h"
#include "platform/ui/Graphic.h"

namespace pb {

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

    Sprite sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    // Part of the image shown when Filled; kept in 0..1 by SetFillAmount, and read through
    // GetFillAmount (which clamps a value written directly).
    float fillAmount = 1;
    bool fillClockwise = true;
    bool preserveAspect = false;

    float GetFillAmount() const { return Mathf::Clamp01(fillAmount); }
    void SetFillAmount(float amount) { fillAmount = Mathf::Clamp01(amount); }
};

}  // namespace pb
