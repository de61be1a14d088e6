/*
 * Finds the camera once at start, then each frame copies its position to the light and turns the
 * light towards the camera's parent.
 */
#include "camera/LightLookAt.h"

#include "platform/assets/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

namespace pb {

void LightLookAt::OnStart() { camera = GetComponent<Camera>(); }

void LightLookAt::Update() {
    const Camera* cam = camera.Get();
    Transform* l = light.Get();
    if (!cam || !l || cam->depth != 0.0f) return;
    const Transform& camTransform = cam->transform();
    l->SetPosition(camTransform.position());
    // With no parent the light still moves along but keeps its rotation.
    if (const Transform* parent = camTransform.parent()) l->LookAt(parent->position(), Vector3::up());
}

REGISTER_COMPONENT(LightLookAt, FIELD(light));

}  // namespace pb
