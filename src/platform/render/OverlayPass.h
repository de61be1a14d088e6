#pragma once
// What a drawing back end draws on top of every camera of a frame: the interface (canvas).
// The back end calls Draw once per frame after the last camera, with the whole surface as
// the viewport, depth testing off and alpha blending on (source alpha, one minus source
// alpha). Positions the pass works in are the Screen's pixels (origin bottom left), the
// same as touches and the UI layout.
#include "platform/core/Math.h"

namespace pb {

class OverlayPass {
public:
    virtual ~OverlayPass() = default;
    virtual void Draw(Vector2 displaySize) = 0;
};

}  // namespace pb
