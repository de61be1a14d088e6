#pragma once
// camera/LookAt.h — keeps its object turned towards a target (world up as up), after
// everything has moved in the frame.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace pb {

class LookAt : public Behaviour {
public:
    // Designer-set.
    Ref<Transform> lookat;  // the target to face

protected:
    void LateUpdate() override;
};

}  // namespace pb
