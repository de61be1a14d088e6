#pragma once
// One TrueType font, read whole into memory and measured with stb_truetype. Metrics are
// in the font's own units (y up); ScaleFor turns them into pixels for a size in pixels
// per em. Glyph pictures come out as signed distance fields, so one picture per glyph
// draws sharp at every size.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace pb {

class FontFace {
public:
    // The font in this file, or nullptr with `error` saying why.
    static std::unique_ptr<FontFace> Load(const std::filesystem::path& file, std::string& error);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // 0 (the font's "missing" glyph) when the font has no glyph for the code point.
    int GlyphIndex(char32_t codepoint) const;
    float ScaleFor(float pixelsPerEm) const;

    int ascent() const { return ascent_; }
    int descent() const { return descent_; }  // negative: below the baseline
    int lineGap() const { return lineGap_; }
    int Advance(int glyph) const;
    int Kerning(int glyph, int nextGlyph) const;
    // The glyph's ink box; false for a glyph with no ink (a space).
    bool InkBox(int glyph, int& x0, int& y0, int& x1, int& y1) const;

    // A distance field of the glyph drawn at `pixelsPerEm`: 0..255, the outline at 128,
    // `padding` pixels of falloff around the ink. Offsets are from the pen position on
    // the baseline to the picture's top-left corner, y down. False for a glyph with no ink.
    struct Picture {
        int width = 0, height = 0, xoff = 0, yoff = 0;
        std::vector<uint8_t> pixels;  // width * height, top row first
    };
    bool DistanceField(int glyph, float pixelsPerEm, int padding, Picture& out) const;

private:
    FontFace() = default;
    struct Info;
    std::vector<unsigned char> data_;
    std::unique_ptr<Info> info_;
    int ascent_ = 0, descent_ = 0, lineGap_ = 0;
};

}  // namespace pb
