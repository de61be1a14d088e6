/*
 * Tests one bit of a renderer's camera mask; camera 40 reads bit 31.
 */
#include "platform/render/RenderBackend.h"

#include "platform/render/MeshRenderer.h"

namespace pb {

bool RenderFrame::Sees(const MeshRenderer& renderer, size_t cameraIndex) {
    return (renderer.visibleCameraMask() >> (cameraIndex < 31 ? cameraIndex : 31)) & 1u;
}

}  // namespace pb
