#include "camera/CameraController.h"

#include "platform/assets/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/SkinnedMeshRenderer.h"

#include <algorithm>

namespace pb {

void CameraController::OnCreate() {
    // The newest controller wins: an older one still alive goes with its whole object.
    if (CameraController* old = instance_.Get(); old && old != this) Object::Destroy(old->gameObject());
    instance_ = this;
}

void CameraController::Update() {
    if (isManualUpdate) return;
    if (!target) {
        // A set-up fault (or a target destroyed under the camera): the camera stays where
        // it is instead of failing every frame.
        if (!warnedNoTarget) Log::Warning("CameraController on '{}': no target to follow", gameObject().Path());
        warnedNoTarget = true;
        return;
    }
    warnedNoTarget = false;
    ManualUpdate();
}

void CameraController::ManualUpdate() {
    const Vector3 goal = GetCamEndPos();
    Transform& self = transform();
    const Vector3 current = self.position();
    // The height is taken once, on the first placement; later the camera moves in x/z
    // only, so a jump or a fall of the target does not bob the view.
    const float height = lockY ? current.y : goal.y;
    const Vector3 aim{goal.x, height, goal.z};
    // The smoothing is a fixed share per frame (the frame delta does not enter).
    const Vector3 next = useLerpMove ? Vector3::LerpUnclamped(current, aim, kLerpFactor) : aim;
    self.SetPosition(next);
    self.SetEulerAngles(GetCamEndEuler());
    lockY = true;
}

Vector3 CameraController::FocusPoint() const {
    const Transform& t = *target;
    if (!useLerpMove) return t.position();
    // The centre of the body as drawn, looked up every call (the body may be swapped).
    if (const auto* body = t.gameObject().GetComponent<SkinnedMeshRenderer>()) return body->bounds().center;
    if (!warnedNoBody)
        Log::Warning("CameraController on '{}': kill target '{}' has no SkinnedMeshRenderer; following its position",
                     gameObject().Path(), t.gameObject().Path());
    warnedNoBody = true;
    return t.position();
}

Vector3 CameraController::GetCamEndPos() const {
    const Vector3 o = startOffset;
    Vector3 offset = o;
    switch (rotateType) {
        case CameraRotateMode::ToMinusZ: offset = {o.x, o.y, -o.z}; break;
        case CameraRotateMode::ToPlusX: offset = {o.z, o.y, o.x}; break;
        case CameraRotateMode::ToMinusX: offset = {-o.z, o.y, -o.x}; break;
        case CameraRotateMode::ToPlusZ: break;
    }
    return FocusPoint() + offset;
}

Vector3 CameraController::GetCamEndEuler() const {
    Vector3 e = startRotate;
    switch (rotateType) {
        case CameraRotateMode::ToMinusZ: e.y += 180.0f; break;
        case CameraRotateMode::ToPlusX: e.y += 90.0f; break;
        case CameraRotateMode::ToMinusX: e.y -= 90.0f; break;
        case CameraRotateMode::ToPlusZ: break;
    }
    return e;
}

Vector3 CameraController::TranslateMoveVector(const Vector3& vector) const {
    const Vector3 v = vector;
    switch (rotateType) {
        case CameraRotateMode::ToMinusZ: return {-v.x, v.y, -v.z};
        case CameraRotateMode::ToPlusX: return {v.z, v.y, -v.x};
        case CameraRotateMode::ToMinusX: return {-v.z, v.y, v.x};
        case CameraRotateMode::ToPlusZ: break;
    }
    return v;
}

void CameraController::FlipView() {
    switch (rotateType) {
        case CameraRotateMode::ToPlusZ: rotateType = CameraRotateMode::ToMinusZ; break;
        case CameraRotateMode::ToMinusZ: rotateType = CameraRotateMode::ToPlusZ; break;
        case CameraRotateMode::ToPlusX: rotateType = CameraRotateMode::ToMinusX; break;
        case CameraRotateMode::ToMinusX: rotateType = CameraRotateMode::ToPlusX; break;
    }
}

void CameraController::SetTarget(Transform& transform, bool _useLerpMove) {
    target = transform;
    useLerpMove = _useLerpMove;
    if (_useLerpMove) startOffset = defaultOffset;
    warnedNoBody = false;
}

void CameraController::ZoomIn(float time) { StartRoutine(ZoomInCo(time)); }

Camera* CameraController::DrivenCamera() const {
    // The camera this component moves: the one on its own object; a rig that keeps the
    // lens elsewhere falls back to the scene's main camera.
    if (Camera* own = GetComponent<Camera>()) return own;
    return Camera::main();
}

Routine CameraController::ZoomInCo(float timeToZoom) {
    Ref<Camera> cam = DrivenCamera();
    if (!cam) {
        Log::Warning("CameraController on '{}': no camera to zoom", gameObject().Path());
        co_return;
    }
    const float start = cam->fieldOfView;
    const float end = kZoomFieldOfView;
    // The drawn picture's shift below the top bar goes with the zoom: the fight's
    // interface is gone by then, and the beaten bot is framed in the middle again.
    const Vector2 shift = cam->drawLensShift;
    float t = 0;
    while (true) {
        // A zoom time of 0 (or less) is an instant cut.
        t = timeToZoom > 0 ? t + Time::deltaTime() / timeToZoom : 1.0f;
        // t is clamped (the last frame's step overshoots 1), and at 1 the end value itself is
        // written rather than computed, so that the zoom lands on exactly 32.
        if (Camera* c = cam.Get()) {
            c->fieldOfView = t >= 1.0f ? end : Mathf::Lerp(start, end, t);
            c->drawLensShift = shift * (1.0f - std::min(t, 1.0f));
        }
        co_await NextFrame();
        if (t >= 1.0f) break;
    }
}

REGISTER_COMPONENT(CameraController, FIELD(isManualUpdate), FIELD(target), FIELD(rotateType), FIELD(defaultOffset),
                   FIELD(startOffset), FIELD(startRotate));

}  // namespace pb
