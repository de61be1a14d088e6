#pragma once
// What the engine draws for an object. A renderer has world-space bounds and a visibility
// flag: it is visible when its component is enabled, its object is active and at least one
// active, enabled camera's view holds (part of) its bounds. The visibility pass runs at the
// end of every frame, windowed or headless, so the flag that game code reads during a frame
// is the one of the previous frame's view. A renderer added during a frame reads as not
// visible until that frame's pass.
//
// When the back end draws nothing (headless), the pass covers only the renderers that have
// been asked isVisible() at least once, from that question on; the first question is
// answered there and then, from the renderer's bounds against the last pass's views.
#include "platform/core/Bounds.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace pb {

class Renderer : public Behaviour {
public:
    // World-space axis-aligned bounds of what this renderer draws.
    virtual Bounds bounds() const = 0;
    virtual bool isVisible() const = 0;
};

// World-space box around a local box under a transform matrix (rotation and scale included).
Bounds TransformBounds(const Matrix4x4& localToWorld, const Bounds& local);

}  // namespace pb
