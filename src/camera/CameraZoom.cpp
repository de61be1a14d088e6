/*
 * Zoom finds the camera and starts ZoomE, a routine that narrows the view and lowers the object
 * together until the field of view limit ends both.
 */
#include "camera/CameraZoom.h"

#include "platform/assets/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

namespace pb {

void CameraZoom::Zoom() {
    if (isActivated) return;
    camera = GetComponent<Camera>();
    // Set before the camera check, so a call that finds no camera also uses up the single run.
    isActivated = true;
    if (!camera) {
        Log::Warning("CameraZoom on '{}': no camera on this object", gameObject().Path());
        return;
    }
    StartRoutine(ZoomE());
}

Routine CameraZoom::ZoomE() {
    Transform& self = transform();
    const float limit = self.position().y - kMaxSink;
    while (Camera* cam = camera.Get()) {
        // Tested before the step, so a start at 30.5 still takes one and ends at 29.5.
        if (!(cam->fieldOfView > kMinFieldOfView)) break;
        cam->fieldOfView -= kFieldOfViewStep;
        Vector3 p = self.position();
        if (p.y > limit) {
            // Never below the limit: the last step is shortened when 0.1 would pass it.
            p.y = Mathf::Max(limit, p.y - kSinkStep);
            self.SetPosition(p);
        }
        co_await NextFrame();
    }
}

REGISTER_COMPONENT(CameraZoom);

}  // namespace pb
