#pragma once
// The engine module that places every enabled ScreenAnchor once per frame, in its
// Visibility phase: after the late updates (cameras and fighters have moved) and before
// the frame is drawn, headless too (so touches and tests see the same rectangles).
// Anchors join when enabled and leave when disabled; the list never holds a dead one.
#include "platform/core/Engine.h"

#include <vector>

namespace pb {

class ScreenAnchor;

class ScreenAnchorLayout final : public EngineModule {
public:
    static ScreenAnchorLayout& Get();
    static ScreenAnchorLayout* Find();

    void Add(ScreenAnchor& a);
    void Remove(ScreenAnchor& a);
    const std::vector<ScreenAnchor*>& anchors() const { return anchors_; }

    // Places every anchor now.
    void PlaceAll();

    void Visibility() override { PlaceAll(); }

private:
    std::vector<ScreenAnchor*> anchors_;
};

}  // namespace pb
