/*
 * Wraps stb_truetype around a font file held in memory. Load is the only way to get an instance:
 * it reads the bytes, initialises the parser over them and stores the vertical metrics. The other
 * methods then query that parser, in font units except for the pixel-sized distance field.
 */
#include "platform/ui/draw/FontFace.h"

#include <stb_truetype.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace pb {

// The parser keeps a pointer into data_, not a copy, so data_ must not change or go away while
// this is in use.
struct FontFace::Info {
    stbtt_fontinfo font;
};

FontFace::~FontFace() = default;

std::unique_ptr<FontFace> FontFace::Load(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open " + file.string();
        return nullptr;
    }
    // The constructor is private, which std::make_unique cannot reach.
    std::unique_ptr<FontFace> f(new FontFace());
    f->data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const int offset = stbtt_GetFontOffsetForIndex(f->data_.data(), 0);
    f->info_ = std::make_unique<Info>();
    if (f->data_.size() < 12 || offset < 0 || !stbtt_InitFont(&f->info_->font, f->data_.data(), offset)) {
        error = file.string() + " is not a TrueType font";
        return nullptr;
    }
    stbtt_GetFontVMetrics(&f->info_->font, &f->ascent_, &f->descent_, &f->lineGap_);
    return f;
}

int FontFace::GlyphIndex(char32_t codepoint) const {
    return stbtt_FindGlyphIndex(&info_->font, static_cast<int>(codepoint));
}

float FontFace::ScaleFor(float pixelsPerEm) const { return stbtt_ScaleForMappingEmToPixels(&info_->font, pixelsPerEm); }

int FontFace::Advance(int glyph) const {
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&info_->font, glyph, &advance, &bearing);
    return advance;
}

int FontFace::Kerning(int glyph, int nextGlyph) const { return stbtt_GetGlyphKernAdvance(&info_->font, glyph, nextGlyph); }

bool FontFace::InkBox(int glyph, int& x0, int& y0, int& x1, int& y1) const {
    if (stbtt_IsGlyphEmpty(&info_->font, glyph)) return false;
    // A box with no width or height counts as no ink as well.
    return stbtt_GetGlyphBox(&info_->font, glyph, &x0, &y0, &x1, &y1) != 0 && x1 > x0 && y1 > y0;
}

bool FontFace::DistanceField(int glyph, float pixelsPerEm, int padding, Picture& out) const {
    // Spreads the 128 steps below the outline over the padding. With padding 8 each pixel is worth
    // 16, so 3 pixels outside reads 128 - 48 = 80 and 8 pixels outside reads 0. A padding of 0
    // divides by 1 instead.
    const float distanceScale = 128.0f / static_cast<float>(padding > 0 ? padding : 1);
    int w = 0, h = 0, xoff = 0, yoff = 0;
    unsigned char* sdf = stbtt_GetGlyphSDF(&info_->font, ScaleFor(pixelsPerEm), glyph, padding, 128, distanceScale, &w,
                                           &h, &xoff, &yoff);
    if (!sdf) return false;
    out.width = w;
    out.height = h;
    out.xoff = xoff;
    out.yoff = yoff;
    // Copied into the caller's vector, whose storage can be reused from glyph to glyph, so the
    // library's own buffer can be freed at once.
    out.pixels.assign(sdf, sdf + static_cast<size_t>(w) * static_cast<size_t>(h));
    stbtt_FreeSDF(sdf, nullptr);
    return w > 0 && h > 0;
}

}  // namespace pb
