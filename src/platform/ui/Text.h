#pragma once
// A text label: the string, its font and size, colour and alignment in the rectangle.
// With richText, markup such as "<color=green>" is styling, not text.
//
// bestFit: a text too long for one line of its rectangle is drawn smaller, down to
// minFontSize, until it fits on one line (a number never wraps into two). An outline
// (outlineWidth canvas units around every glyph, outlineColor) and a shadow (the glyphs
// again at shadowOffset, shadowColor) are drawn under the text when their colour's alpha
// is above 0: a label over the 3D world reads on any floor.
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
    bool bestFit = false;
    int minFontSize = 10;
    Color outlineColor{0, 0, 0, 0};
    float outlineWidth = 0;
    Color shadowColor{0, 0, 0, 0};
    Vector2 shadowOffset{0, -4};
};

}  // namespace pb
