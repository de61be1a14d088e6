#include "camera/CameraRotateMode.h"

#include "platform/assets/Registry.h"

namespace pb {

// Data may write "ToMinusX" or 3.
REGISTER_ENUM(CameraRotateMode, ToPlusZ, ToMinusZ, ToPlusX, ToMinusX);

}  // namespace pb
