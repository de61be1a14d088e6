#pragma once
// camera/CameraZoom.h — the city camera's close-in when a location portal fires: the
// field of view narrows by 1 degree per frame down to 30 while the camera sinks by 0.1
// per frame, at most 3 units below where it started. Fixed steps per frame: the close-in
// takes longer in seconds at a lower frame rate. It runs once per component life.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace pb {

class Camera;

class CameraZoom : public Behaviour {
public:
    // Starts the close-in on the camera of this object; later calls do nothing.
    void Zoom();
    // The close-in, one step per frame.
    Routine ZoomE();

    static constexpr float kMinFieldOfView = 30.0f;  // the narrowing stops here
    static constexpr float kFieldOfViewStep = 1.0f;  // degrees per frame
    static constexpr float kSinkStep = 0.1f;         // units per frame
    static constexpr float kMaxSink = 3.0f;          // units below the start height

private:
    Ref<Camera> camera;        // the camera on this object, looked up by Zoom
    bool isActivated = false;  // the close-in has been started
};

}  // namespace pb
