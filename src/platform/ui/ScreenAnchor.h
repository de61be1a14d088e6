#pragma once
// Pins a user-interface element to a point of the 3D world: every frame, after the late
// updates and before drawing, the element's RectTransform is moved so that its pivot sits
// where the main camera sees the point (the target's world position plus worldOffset, then
// screenOffset in canvas units). Health bars and reaction icons over fighters use it.
//
// The point is the target's position, or this object's own world position when target is
// empty (so a 3D motion of the object itself, such as circling, shows on the screen).
// When there is no main camera, or the point is not in front of the camera (behind it or
// closer than its near plane), the element and everything below it are hidden by a zero
// scale; the scale it had comes back as soon as the point is in view again. Turning the
// component off leaves the element where it was last placed, at its own scale.
//
// Placement runs in ScreenAnchorLayout (an engine module), so it sees every camera and
// object after all late updates of the frame, whatever order the objects were made in.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"

namespace pb {

class ScreenAnchor final : public Behaviour {
public:
    // Designer-set.
    Ref<Transform> target;        // empty: this object's own transform
    Vector3 worldOffset{0, 0, 0}; // added to the target's world position
    Vector2 screenOffset{0, 0};   // canvas units, added on the screen
    // With keepOnScreen the element's rectangle (its size, centred on the point) is held
    // inside the screen, `margin` canvas units from its sides and `topMargin` from its top
    // (room for a top bar), however close to an edge the point comes.
    bool keepOnScreen = false;
    float margin = 0;
    float topMargin = 0;

    // Places the element now (the layout module calls it once per frame).
    void Place();
    // The same with the main camera already looked up (the layout module looks it up once
    // for all anchors of the frame: placing never adds or removes a camera).
    void Place(const Camera* mainCamera);
    // The same inside a layout pass: the camera's projection and the screen are read once
    // for all anchors of the frame (placing moves interface elements only: no camera, no
    // screen size, no canvas scaling changes on the way).
    void Place(const Camera& mainCamera, const Camera::ScreenProjection& projection, RectTransform::LayoutPass& pass);

    // Where the point was last seen, in screen pixels (z: depth in front of the camera),
    // and whether it was in view then.
    Vector3 LastScreenPoint() const { return lastScreenPoint; }
    bool InView() const { return inView; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Show(bool show);
    // The object's first RectTransform, looked up again only when the one found before has
    // been destroyed (components are appended, so the first one stays first until then).
    RectTransform* FindRect();

    Ref<RectTransform> rect_;

    Vector3 lastScreenPoint{0, 0, 0};
    bool inView = true;
    Vector3 shownScale{1, 1, 1};
};

}  // namespace pb
