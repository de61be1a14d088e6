#pragma once
// camera/CameraBinding.h — keeps its object from sinking more than 2 units below the
// height it had at its first frame (a camera rig riding on a falling body stops there);
// rising is never held back.
#include "platform/core/Component.h"

namespace pb {

class CameraBinding : public Behaviour {
public:
    // How far below its start height the object may go.
    static constexpr float kMaxDrop = 2.0f;

protected:
    void OnStart() override;
    void LateUpdate() override;

private:
    float yp = 0;  // world height at the first frame
};

}  // namespace pb
