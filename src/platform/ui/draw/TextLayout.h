#pragma once
// Lays a label's text out in its rectangle: UTF-8 decoding, rich-text colour tags, line
// breaks at '\n' and word wrap at the rectangle's width, alignment, and truncation of
// the lines that do not fit its height (a line that would stick out is not drawn).
//
// Rich text (when on): <color=#rrggbb>, <color=#rrggbbaa> and <color=name> (red, green,
// blue, white, black, yellow, orange, purple, grey/gray, cyan, magenta, lime, ...) up to
// the matching </color>, nested; the label's own alpha still applies. <b>, <i> and <size=..>
// with their closing tags are styling that this renderer does not draw: they are dropped
// from the text. Any other '<' is an ordinary character.
//
// Coordinates are screen pixels, y up. Pen positions are on whole pixels so that glyphs
// come out sharp. The layout keeps its buffers between calls: once warmed up, laying out
// text of a size it has seen before allocates nothing.
#include "platform/core/Math.h"
#include "platform/ui/Rect.h"
#include "platform/ui/TextAnchor.h"

#include <string_view>
#include <vector>

namespace pb {

class FontFace;

class TextLayout {
public:
    struct Glyph {
        int glyph = 0;          // the font's glyph index
        char32_t codepoint = 0;
        float x = 0, y = 0;     // pen position on the baseline
        float scale = 0;        // font units to pixels
        Color color;
    };

    // Replaces the result with this text laid out at `pixelsPerEm` in `rect`.
    void Layout(std::string_view text, bool richText, const FontFace& font, float pixelsPerEm, const Rect& rect,
                TextAnchor alignment, Color color);

    const std::vector<Glyph>& glyphs() const { return glyphs_; }
    int lineCount() const { return visibleLines_; }
    // Lines the text needs at the rectangle's width, whether they fit its height or not.
    int neededLines() const { return static_cast<int>(lines_.size()); }

    // One UTF-8 code point from text[i], advancing i; U+FFFD for a malformed sequence.
    static char32_t DecodeUtf8(std::string_view text, size_t& i);
    // A colour tag's value ("#ff8000", "#ff800080", "red"); false when it is none.
    static bool ParseColor(std::string_view value, Color& out);

private:
    struct Char {
        int glyph;
        char32_t codepoint;
        Color color;
        float advance;
        float inkLeft, inkRight;  // the ink's extent from the pen
    };
    struct Line {
        size_t begin, end;  // chars, end excluded, trailing spaces left out
        float width;    // of the ink, from the line's left edge
        float inkLeft;  // where the ink starts from the first pen position (<= 0)
    };
    void Parse(std::string_view text, bool richText, const FontFace& font, Color color);
    void BreakLines(float maxWidth);
    void PushLine(size_t begin, size_t end);

    std::vector<Char> chars_;
    std::vector<Line> lines_;
    std::vector<Glyph> glyphs_;
    int visibleLines_ = 0;
};

}  // namespace pb
