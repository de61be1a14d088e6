/*
 * Clamps the world height in the late update: with a start height of 5, an object at 2.4 is put
 * back to 3.
 */
#include "camera/CameraBinding.h"

#include "platform/assets/Registry.h"
#include "platform/core/Transform.h"

namespace pb {

void CameraBinding::OnStart() { yp = transform().position().y; }

void CameraBinding::LateUpdate() {
    Transform& self = transform();
    Vector3 p = self.position();
    if (yp > p.y + kMaxDrop) {
        p.y = yp - kMaxDrop;
        self.SetPosition(p);
    }
}

REGISTER_COMPONENT(CameraBinding);

}  // namespace pb
