/*
 * Registers the nine anchors and the label component with the asset registry; color and
 * raycastTarget come from the base class, the other fields from Text itself.
 */
#include "platform/ui/Text.h"

#include "platform/assets/Registry.h"

namespace pb {

REGISTER_ENUM(TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft,
              LowerCenter, LowerRight);
REGISTER_COMPONENT(Text, FIELD(color), FIELD(raycastTarget), FIELD(text), FIELD(font), FIELD(fontSize),
                   FIELD(alignment), FIELD(richText), FIELD(bestFit), FIELD(minFontSize), FIELD(outlineColor),
                   FIELD(outlineWidth), FIELD(shadowColor), FIELD(shadowOffset));

}  // namespace pb
