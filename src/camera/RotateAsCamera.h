#pragma once
// camera/RotateAsCamera.h — a billboard: gives its object the main camera's world
// rotation every frame, so that it always faces the viewer the same way (HP bars, emoji
// over the fighters).
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace pb {

class RotateAsCamera : public Behaviour {
protected:
    void OnCreate() override;
    void LateUpdate() override;

private:
    Ref<Transform> myTransform;  // own transform, cached at creation
};

}  // namespace pb
