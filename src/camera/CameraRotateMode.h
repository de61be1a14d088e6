#pragma once
// The fight camera's view direction: which world axis the camera looks along. Level
// records store it (by name or by number) and the fight camera applies it, so the
// numbers are part of the data format and never change.
#include <cstdint>

namespace pb {

enum class CameraRotateMode : int32_t {
    ToPlusZ = 0,   // looking along +Z (the default view)
    ToMinusZ = 1,  // looking along -Z
    ToPlusX = 2,   // looking along +X
    ToMinusX = 3,  // looking along -X
};

}  // namespace pb
