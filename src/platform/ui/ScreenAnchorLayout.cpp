#include "platform/ui/ScreenAnchorLayout.h"

#include "platform/input/Screen.h"
#include "platform/render/Camera.h"
#include "platform/ui/ScreenAnchor.h"

#include <algorithm>

namespace pb {

ScreenAnchorLayout& ScreenAnchorLayout::Get() { return Engine::RequireModule<ScreenAnchorLayout>("ScreenAnchorLayout"); }

ScreenAnchorLayout* ScreenAnchorLayout::Find() { return Engine::FindModule<ScreenAnchorLayout>(); }

void ScreenAnchorLayout::Add(ScreenAnchor& a) {
    if (std::find(anchors_.begin(), anchors_.end(), &a) == anchors_.end()) anchors_.push_back(&a);
}

void ScreenAnchorLayout::Remove(ScreenAnchor& a) {
    anchors_.erase(std::remove(anchors_.begin(), anchors_.end(), &a), anchors_.end());
}

void ScreenAnchorLayout::PlaceAll() {
    // By index: placing moves rectangles only, it never enables or disables an anchor (nor
    // a camera, so the main camera is the same for all of them).
    if (anchors_.empty()) return;
    const Camera* camera = Camera::main();
    if (!camera) {
        for (size_t i = 0; i < anchors_.size(); ++i) anchors_[i]->Place(nullptr);
        return;
    }
    const Camera::ScreenProjection projection = camera->MakeDrawnScreenProjection();
    RectTransform::LayoutPass pass(Screen::size());
    for (size_t i = 0; i < anchors_.size(); ++i) anchors_[i]->Place(*camera, projection, pass);
}

}  // namespace pb
