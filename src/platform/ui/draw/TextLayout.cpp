/*
 * Turns a UTF-8 label into positioned glyphs for one rectangle. Layout runs the stages in a fixed
 * order over shared buffers: Parse fills chars_ with glyphs and colours, Layout adds advances and
 * ink extents, BreakLines cuts chars_ into lines_ through PushLine, and the last loop writes
 * glyphs_. Breaking needs the scaled advances, and alignment needs the finished line widths, so no
 * stage can move forward. Each call overwrites what the one before it left.
 */
#include "platform/ui/draw/TextLayout.h"

#include "platform/ui/draw/FontFace.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace pb {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
// Counted between '<' and '>'. A longer stretch is taken as ordinary text, so a lone '<' does not
// swallow a sentence up to some distant '>'.
constexpr size_t kLongestTag = 40;
constexpr size_t kColourDepth = 16;

struct NamedColour {
    std::string_view name;
    uint32_t rgb;
};
constexpr NamedColour kNamedColours[] = {
    {"aqua", 0x00ffff},  {"black", 0x000000},   {"blue", 0x0000ff},   {"brown", 0xa52a2a},  {"cyan", 0x00ffff},
    {"darkblue", 0x0000a0}, {"fuchsia", 0xff00ff}, {"green", 0x008000}, {"grey", 0x808080},  {"gray", 0x808080},
    {"lightblue", 0xadd8e6}, {"lime", 0x00ff00}, {"magenta", 0xff00ff}, {"maroon", 0x800000}, {"navy", 0x000080},
    {"olive", 0x808000}, {"orange", 0xffa500},  {"purple", 0x800080}, {"red", 0xff0000},    {"silver", 0xc0c0c0},
    {"teal", 0x008080},  {"white", 0xffffff},   {"yellow", 0xffff00},
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

bool StartsWithIgnoreCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && EqualsIgnoreCase(s.substr(0, prefix.size()), prefix);
}

// Strips one pair of matching quotes, so color="red" and color='red' work like color=red. A quote
// on one side only is left in place, and the colour lookup then fails.
std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) return v.substr(1, v.size() - 2);
    return v;
}

bool IsSpace(char32_t c) { return c == ' ' || c == '\t'; }

}  // namespace

// Needs i < s.size(). The bytes E2 82 AC start with cp = 2, go on to 0x82 and end at 0x20AC, the
// euro sign.
char32_t TextLayout::DecodeUtf8(std::string_view s, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i++);
    if (lead < 0x80) return lead;
    int extra;
    char32_t cp;
    if ((lead & 0xE0) == 0xC0) extra = 1, cp = lead & 0x1F;
    else if ((lead & 0xF0) == 0xE0) extra = 2, cp = lead & 0x0F;
    else if ((lead & 0xF8) == 0xF0) extra = 3, cp = lead & 0x07;
    else return kReplacement;  // a stray continuation byte or an invalid lead
    for (int k = 0; k < extra; ++k) {
        // The byte that breaks the sequence is not consumed, so the next call starts on it and a
        // valid character after a cut-off one survives.
        if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return kReplacement;
        cp = (cp << 6) | (byte(i++) & 0x3F);
    }
    static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    // A value that would have fitted in fewer bytes is refused: C0 80 decodes to 0, below the 0x80
    // that two bytes must reach.
    if (cp < kSmallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
    return cp;
}

// Writes out only on success, so a caller's colour survives a bad value.
bool TextLayout::ParseColor(std::string_view v, Color& out) {
    v = Unquote(v);
    if (!v.empty() && v[0] == '#') {
        if (v.size() != 7 && v.size() != 9) return false;
        float ch[4] = {1, 1, 1, 1};
        // Each step reads the digit pair after position k: "#ff8000" gives 255, 128 and 0 at k =
        // 0, 2 and 4. Nine characters add a fourth pair for alpha, which otherwise stays 1.
        for (size_t k = 0; k + 1 < v.size(); k += 2) {
            const int hi = HexDigit(v[k + 1]), lo = HexDigit(v[k + 2]);
            if (hi < 0 || lo < 0) return false;
            ch[k / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        out = {ch[0], ch[1], ch[2], ch[3]};
        return true;
    }
    for (const NamedColour& n : kNamedColours)
        if (EqualsIgnoreCase(v, n.name)) {
            out = {static_cast<float>((n.rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((n.rgb >> 8) & 0xFF) / 255.0f,
                   static_cast<float>(n.rgb & 0xFF) / 255.0f, 1};
            return true;
        }
    return false;
}

void TextLayout::Parse(std::string_view text, bool richText, const FontFace& font, Color color) {
    chars_.clear();
    std::array<Color, kColourDepth> stack{};
    size_t depth = 0;
    Color current = color;
    for (size_t i = 0; i < text.size();) {
        if (richText && text[i] == '<') {
            const size_t close = text.find('>', i + 1);
            if (close != std::string_view::npos && close - i - 1 <= kLongestTag) {
                const std::string_view tag = text.substr(i + 1, close - i - 1);
                bool known = true;
                Color c;
                if (StartsWithIgnoreCase(tag, "color=") && ParseColor(tag.substr(6), c)) {
                    // Past 16 levels the colour is no longer saved but the depth still counts, so
                    // closing tags keep pairing with their own openings.
                    if (depth < kColourDepth) stack[depth] = current;
                    ++depth;
                    // The tag's alpha is multiplied by the label's, not by the enclosing tag's, so
                    // nested tags do not fade each other.
                    current = {c.r, c.g, c.b, c.a * color.a};
                } else if (EqualsIgnoreCase(tag, "/color")) {
                    if (depth > 0) {
                        --depth;
                        current = depth < kColourDepth ? stack[depth] : current;
                    }
                } else if (!(EqualsIgnoreCase(tag, "b") || EqualsIgnoreCase(tag, "/b") || EqualsIgnoreCase(tag, "i") ||
                             EqualsIgnoreCase(tag, "/i") || StartsWithIgnoreCase(tag, "size=") ||
                             EqualsIgnoreCase(tag, "/size"))) {
                    // A colour tag whose value does not parse also ends up here, and its '<' is
                    // then decoded as text.
                    known = false;
                }
                if (known) {
                    i = close + 1;
                    continue;
                }
            }
        }
        const char32_t cp = DecodeUtf8(text, i);
        // Dropping '\r' makes "\r\n" a single line break.
        if (cp == '\r') continue;
        // Advance and ink start at zero. Layout fills them in, except for '\n', which keeps zeros
        // and has no glyph of its own.
        chars_.push_back({cp == '\n' ? 0 : font.GlyphIndex(cp), cp, current, 0, 0, 0});
    }
}

void TextLayout::PushLine(size_t begin, size_t end) {
    while (end > begin && IsSpace(chars_[end - 1].codepoint)) --end;
    float width = 0;
    for (size_t k = begin; k < end; ++k) width += chars_[k].advance;
    // Alignment places the ink: a first glyph that starts left of its pen, or a last one
    // that reaches past its advance, moves the line's edges out.
    float left = 0;
    if (end > begin) {
        const Char& first = chars_[begin];
        const Char& last = chars_[end - 1];
        left = std::min(0.0f, first.inkLeft);
        width += std::max(0.0f, last.inkRight - last.advance);
    }
    // With advances of 30, ink starting 1 pixel left of the pen and ending 2 past the last
    // advance, the width is 33 and the left edge -1.
    lines_.push_back({begin, end, width - left, left});
}

void TextLayout::BreakLines(float maxWidth) {
    lines_.clear();
    size_t start = 0;
    size_t lastSpace = SIZE_MAX;
    float width = 0;
    for (size_t i = 0; i < chars_.size(); ++i) {
        const Char& c = chars_[i];
        if (c.codepoint == '\n') {
            PushLine(start, i);
            start = i + 1;
            width = 0;
            lastSpace = SIZE_MAX;
            continue;
        }
        if (IsSpace(c.codepoint)) {
            // A space never starts a new line, however far it sticks out, since PushLine trims it
            // from the end. The test i > start below lets a glyph wider than the rectangle stand
            // alone, so the loop always moves on.
            lastSpace = i;
        } else if (width + c.advance > maxWidth && i > start) {
            // With glyphs 10 wide and a limit of 50, "aaa bbb" overflows at the second b: "aaa" is
            // pushed, and the new line starts at 10 for the first b. A space at the very start is
            // no break point, as it would leave an empty line.
            if (lastSpace != SIZE_MAX && lastSpace > start) {
                // Wrap at the last space: the word in progress moves to the next line.
                PushLine(start, lastSpace);
                start = lastSpace + 1;
                width = 0;
                for (size_t k = start; k < i; ++k) width += chars_[k].advance;
            } else {
                // One word wider than the rectangle: break it where it reaches the edge.
                PushLine(start, i);
                start = i;
                width = 0;
            }
            lastSpace = SIZE_MAX;
        }
        width += c.advance;
    }
    // Runs even when nothing is left, so text that ends in '\n' has an empty last line.
    PushLine(start, chars_.size());
}

void TextLayout::Layout(std::string_view text, bool richText, const FontFace& font, float pixelsPerEm, const Rect& rect,
                        TextAnchor alignment, Color color) {
    glyphs_.clear();
    visibleLines_ = 0;
    if (text.empty() || pixelsPerEm <= 0 || rect.width <= 0 || rect.height <= 0) return;
    const float scale = font.ScaleFor(pixelsPerEm);
    Parse(text, richText, font, color);
    for (size_t i = 0; i < chars_.size(); ++i) {
        Char& c = chars_[i];
        if (c.codepoint == '\n') continue;
        float advance = static_cast<float>(font.Advance(c.glyph));
        // Kerning goes into the left glyph's advance, so wrapping and pen movement both see it.
        // Pairs across a line break in the text are not kerned.
        if (i + 1 < chars_.size() && chars_[i + 1].codepoint != '\n') advance += static_cast<float>(font.Kerning(c.glyph, chars_[i + 1].glyph));
        c.advance = advance * scale;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        if (font.InkBox(c.glyph, x0, y0, x1, y1)) {
            c.inkLeft = static_cast<float>(x0) * scale;
            c.inkRight = static_cast<float>(x1) * scale;
        }
    }
    BreakLines(rect.width);

    const float ascent = static_cast<float>(font.ascent()) * scale;
    const float descent = static_cast<float>(font.descent()) * scale;
    const float lineHeight = (static_cast<float>(font.ascent() - font.descent() + font.lineGap())) * scale;
    // Lines from the top while the block still fits the rectangle's height.
    int lines = 0;
    // The line gap counts between lines but not after the last one. With ascent to descent 20, a
    // line height of 24 and 68 pixels of room, the needs are 20, 44 and 68, so three lines fit;
    // the half pixel absorbs rounding.
    while (lines < static_cast<int>(lines_.size()) &&
           static_cast<float>(lines) * lineHeight + (ascent - descent) <= rect.height + 0.5f)
        ++lines;
    visibleLines_ = lines;
    if (lines == 0) return;
    const float blockHeight = static_cast<float>(lines - 1) * lineHeight + (ascent - descent);

    const int column = static_cast<int>(alignment) % 3;  // left, centre, right
    const int row = static_cast<int>(alignment) / 3;     // upper, middle, lower
    float top = rect.yMax();
    // Equal room above and below: a block of 60 in a height of 100 starts at 80, leaving 20 on
    // either side.
    if (row == 1) top = rect.y + (rect.height + blockHeight) * 0.5f;
    else if (row == 2) top = rect.y + blockHeight;

    for (int l = 0; l < lines; ++l) {
        const Line& line = lines_[static_cast<size_t>(l)];
        float x = rect.x;
        if (column == 1) x = rect.x + (rect.width - line.width) * 0.5f;
        else if (column == 2) x = rect.xMax() - line.width;
        // On whole pixels, rounded inwards so the ink stays inside the rectangle.
        x -= line.inkLeft;
        // The 0.01 keeps float noise from costing a pixel: 10.004 at the left rounds up to 10, not
        // 11.
        x = column == 0 ? std::ceil(x - 0.01f) : column == 2 ? std::floor(x + 0.01f) : std::round(x);
        const float baseline = std::round(top - ascent - static_cast<float>(l) * lineHeight);
        for (size_t k = line.begin; k < line.end; ++k) {
            const Char& c = chars_[k];
            glyphs_.push_back({c.glyph, c.codepoint, x, baseline, scale, c.color});
            x += c.advance;
        }
    }
}

}  // namespace pb
