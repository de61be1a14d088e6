#pragma once
// ui/YieldToOverlay.h — keeps the screen to one hint at a time: while `overlay` is shown,
// the pictures and captions under this object are not drawn (their objects stay as they
// are, so whatever shows and hides them keeps its own timing), and they come back as soon
// as the overlay goes. The first fight's drag and tap pictures give way to the
// touch-to-move overlay this way.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace pb {

class YieldToOverlay : public Behaviour {
public:
    // Designer-set.
    Ref<GameObject> overlay;

    bool Yielding() const { return yielding; }

protected:
    void LateUpdate() override;
    void OnDisable() override;

private:
    void Show(bool visible);
    bool yielding = false;
};

}  // namespace pb
