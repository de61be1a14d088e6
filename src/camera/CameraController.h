#pragma once
// camera/CameraController.h — the fight camera. Every frame it puts the camera at a fixed
// offset from its target and turns it to a fixed orientation, both chosen by the view
// direction (`rotateType`). The same direction turns the joystick's screen-relative input
// into a world move, so that pushing the stick up always walks the player away from the
// camera. After the last enemy of a fight falls, the camera switches to the body with a
// smoothed follow and a second offset, and narrows its field of view (the kill zoom).
//
// Offsets and the orientation are written for the ToPlusZ view (a `startRotate` looking
// along +z); the other directions map them as follows, with offset (ox, oy, oz), rotation
// (rx, ry, rz) and a move (x, y, z):
//
//   ToPlusZ (and any unknown value)  offset ( ox, oy,  oz)  yaw + 0    move ( x, y,  z)
//   ToMinusZ                         offset ( ox, oy, -oz)  yaw + 180  move (-x, y, -z)
//   ToPlusX                          offset ( oz, oy,  ox)  yaw + 90   move ( z, y, -x)
//   ToMinusX                         offset (-oz, oy, -ox)  yaw - 90   move (-z, y,  x)
//
// The move column is the exact turn by the added yaw. The offset column turns only the
// forward part oz; the side part ox keeps its sign in ToMinusZ and lands on +z in ToPlusX.
// The mapping is kept exactly so; with a rig centred behind its target (ox = 0), the usual
// case, both readings agree.
//
// Rig values to set in a fight scene's camera rig (scene data), and why:
//   startRotate (50, 0, 0), startOffset (0, 10, -8.5), field of view 60: a steep view from
//   about 13 units that keeps the whole small arena and the bots around the player in
//   frame on a portrait phone, with the player a little below the centre.
//   defaultOffset (0, 0, -5): the height stays locked from the first placement, so only
//   its x/z part counts; 5 units behind the body (instead of 8.5) plus the narrowing to 32
//   degrees frames the fallen bot large; at 2 % per frame the camera covers 90 % of the way
//   in about 114 frames (two seconds at 60 a second), a slow push-in under the slow motion.
#include "camera/CameraRotateMode.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace pb {

class Camera;

class CameraController : public Behaviour {
private:
    static inline Ref<CameraController> instance_ = [] {
        Ref<CameraController> r;
        r.SetFieldName("CameraController.Instance");
        return r;
    }();

public:
    // The current scene's camera controller (read-only; the newest controller publishes
    // itself in its creation hook). Empty when there is none.
    static inline const Ref<CameraController>& Instance = instance_;

    // Designer-set.
    bool isManualUpdate = false;         // true: only explicit ManualUpdate calls move the camera
    Ref<Transform> target;               // what the camera follows (the player in a fight)
    CameraRotateMode rotateType = CameraRotateMode::ToPlusZ;
    Vector3 defaultOffset{};             // the offset after the switch to a kill target
    Vector3 startOffset{};               // the offset in force, written for ToPlusZ
    Vector3 startRotate{};               // Euler degrees of the ToPlusZ view

    // Places and turns the camera once: at the focus point plus the mapped offset (x and z
    // only, once the height has been taken on the first placement), smoothed by 2 % of the
    // remaining distance per call while following a kill target.
    void ManualUpdate();
    // Focus point plus the offset mapped to the current view direction.
    Vector3 GetCamEndPos() const;
    // The camera's Euler angles for the current view direction.
    Vector3 GetCamEndEuler() const;
    // The vector turned into the current view direction (the input stays as it is).
    Vector3 TranslateMoveVector(const Vector3& vector) const;
    void SetCameraRotate(CameraRotateMode rotateMode) { rotateType = rotateMode; }
    // ToPlusZ <-> ToMinusZ, ToPlusX <-> ToMinusX; an unknown value stays.
    void FlipView();
    // Follows `transform` from now on. With `_useLerpMove` the camera aims at the centre of
    // the target's rendered body, smoothed, at `defaultOffset`; without it the offset stays.
    void SetTarget(Transform& transform, bool _useLerpMove);
    // Starts the kill zoom: the field of view goes to 32 over `time` scaled seconds.
    void ZoomIn(float time);

    // The field of view the kill zoom ends at, degrees.
    static constexpr float kZoomFieldOfView = 32.0f;
    // Share of the remaining distance covered per placement while following a kill target.
    static constexpr float kLerpFactor = 0.02f;

protected:
    void OnCreate() override;
    void Update() override;

private:
    Routine ZoomInCo(float timeToZoom);
    Vector3 FocusPoint() const;
    Camera* DrivenCamera() const;

    bool useLerpMove = false;       // follow the body's centre, smoothed (set by SetTarget)
    bool lockY = false;             // keep the current height (set by every ManualUpdate)
    bool warnedNoTarget = false;    // the missing target has been reported
    mutable bool warnedNoBody = false;
};

}  // namespace pb
