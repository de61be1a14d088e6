/*
 * Copies the rotation in the late update, after cameras turned in Update; with no main camera the
 * last rotation stays.
 */
#include "camera/RotateAsCamera.h"

#include "platform/assets/Registry.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

namespace pb {

void RotateAsCamera::OnCreate() { myTransform = &transform(); }

void RotateAsCamera::LateUpdate() {
    if (const Camera* main = Camera::main()) myTransform->SetRotation(main->transform().rotation());
}

REGISTER_COMPONENT(RotateAsCamera);

}  // namespace pb
