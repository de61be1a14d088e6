/*
 * Records each frame in place of drawing it; when counting, entry i of drawCounts_ belongs to
 * camera i of cameraOrder_.
 */
#include "platform/render/HeadlessRenderBackend.h"

#include "platform/render/MeshRenderer.h"

namespace pb {

HeadlessRenderBackend::HeadlessRenderBackend(bool countDraws) : countDraws_(countDraws) {
    cameraOrder_.reserve(8);
    drawCounts_.reserve(8);
}

void HeadlessRenderBackend::Render(const RenderFrame& frame) {
    ++frames_;
    cameraOrder_.clear();
    drawCounts_.clear();
    for (size_t i = 0; i < frame.cameras.size(); ++i) {
        cameraOrder_.push_back(frame.cameras[i]);
        // Without counting, drawCounts_ stays empty and no renderer's visibility is looked at.
        if (!countDraws_) continue;
        int n = 0;
        for (const MeshRenderer* r : frame.renderers)
            if (RenderFrame::Sees(*r, i)) ++n;
        drawCounts_.push_back(n);
    }
}

}  // namespace pb
