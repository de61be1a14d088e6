#pragma once
// The back end of a run without a window: draws nothing and keeps a record of the last
// frame it was given: its cameras in drawing order, and, when made to count draws, how many
// renderers each camera would have drawn (for tests). Counting draws needs the visibility of
// every renderer each frame; without it the visibility pass covers only the renderers game
// code asks about, which is most of a headless frame's rendering work saved.
#include "platform/render/RenderBackend.h"

#include <vector>

namespace pb {

class HeadlessRenderBackend final : public RenderBackend {
public:
    explicit HeadlessRenderBackend(bool countDraws = false);
    void Render(const RenderFrame& frame) override;
    bool readsEveryRenderer() const override { return countDraws_; }

    int framesRendered() const { return frames_; }
    // The cameras of the last frame in drawing order, and (when counting draws; empty
    // otherwise) how many renderers each one would have drawn.
    const std::vector<const Camera*>& lastCameraOrder() const { return cameraOrder_; }
    const std::vector<int>& lastDrawCounts() const { return drawCounts_; }

private:
    bool countDraws_;
    int frames_ = 0;
    std::vector<const Camera*> cameraOrder_;
    std::vector<int> drawCounts_;
};

}  // namespace pb
