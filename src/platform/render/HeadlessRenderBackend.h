#pragma once
// The back end of a run without a window: draws nothing and keeps a record of the last
// frame it was given (for tests and for the headless game's statistics).
#include "platform/render/RenderBackend.h"

#include <vector>

namespace pb {

class HeadlessRenderBackend final : public RenderBackend {
public:
    HeadlessRenderBackend();
    void Render(const RenderFrame& frame) override;

    int framesRendered() const { return frames_; }
    // The cameras of the last frame in drawing order, and how many renderers each one would
    // have drawn.
    const std::vector<const Camera*>& lastCameraOrder() const { return cameraOrder_; }
    const std::vector<int>& lastDrawCounts() const { return drawCounts_; }

private:
    int frames_ = 0;
    std::vector<const Camera*> cameraOrder_;
    std::vector<int> drawCounts_;
};

}  // namespace pb
