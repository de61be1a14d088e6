#pragma once
// A text label: the string, its font and size, colour and alignment in the rectangle.
// With richText, markup such as "<color=green>" is styling, not text.
#include "platform/assets/AssetRef.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/TextAnchor.h"

#include <string>

namespace pb {

class Text : public Graphic {
public:
    std::string text;
    AssetName font;       // empty: the default font
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;
};

}  // namespace pb
