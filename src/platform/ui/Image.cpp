#include "platform/ui/Image.h"

#include "platform/assets/Registry.h"

namespace pb {

REGISTER_ENUM(Image::Type, Simple, Sliced, Tiled, Filled);
REGISTER_ENUM(Image::FillMethod, Horizontal, Vertical, Radial90, Radial180, Radial360);
// In scene data "type" already names the component ({"type": "Image", ...}), so the image's
// own type is also read from "imageType".
REGISTER_COMPONENT(Image, FIELD(color), FIELD(raycastTarget), FIELD(sprite), FIELD(type),
                   ::pb::detail::MakeFieldItem("imageType", &Self::type), FIELD(fillMethod), FIELD(fillOrigin),
                   FIELD(fillAmount), FIELD(fillClockwise), FIELD(preserveAspect));

}  // namespace pb
