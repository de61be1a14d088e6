#pragma once
// The body of a character that is built from several parts: the mesh renderers on its
// object and below it. Its bounds are the union of the world bounds of the parts that
// are drawn (enabled, on active objects), and it counts as visible while any of them is.
// With no part drawn its bounds are a zero-size box at its own position.
//
// The parts are found each call by walking the hierarchy (no allocation), so parts added,
// hidden or moved are taken into account at once.
#include "platform/render/Renderer.h"

namespace pb {

class MeshRenderer;

class SkinnedMeshRenderer final : public Renderer {
public:
    Bounds bounds() const override;
    bool isVisible() const override;
    // Number of parts drawn now.
    int partCount() const;
};

}  // namespace pb
