#pragma once
// camera/LightLookAt.h — on a camera: while that camera has depth 0 (it is the view in
// use), keeps a light at the camera's position, aimed at the camera's parent (the figure
// the camera looks at), so the figure is lit from the viewer's side.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace pb {

class Camera;

class LightLookAt : public Behaviour {
public:
    // Designer-set; the enemy spawner hands over the scene's light on enemy clones.
    Ref<Transform> light;

protected:
    void OnStart() override;
    void Update() override;

private:
    Ref<Camera> camera;  // the camera on this object
};

}  // namespace pb
