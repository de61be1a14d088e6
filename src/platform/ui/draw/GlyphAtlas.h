#pragma once
// Glyph pictures (distance fields, drawn once at kBaseSize pixels per em) on one GL ES
// texture of one channel, made on first use of each (font, glyph) and kept. Needs a
// current GL context for its whole life. When the page is full, further glyphs are not
// drawn and that is logged once.
#include "platform/ui/draw/AtlasPacker.h"
#include "platform/ui/draw/FontFace.h"

#include <cstdint>
#include <unordered_map>

namespace pb {

class GlyphAtlas {
public:
    static constexpr float kBaseSize = 48;  // pixels per em of the stored pictures
    static constexpr int kPadding = 6;      // distance falloff around the ink, in pixels
    // The stored value is 128/255 on the edge and falls by 128/255 over kPadding pixels
    // outward: the change of the value (0..1) per base pixel of distance.
    static constexpr float kDistancePerPixel = 128.0f / 255.0f / kPadding;
    static constexpr int kPageSize = 2048;

    struct Entry {
        bool ink = false;
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // v0: the picture's top row
        float xoff = 0, yoff = 0;              // from the pen to the top-left corner, y down, base pixels
        float width = 0, height = 0;           // base pixels
    };

    GlyphAtlas();
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    const Entry& Get(int fontId, const FontFace& font, int glyph);
    unsigned texture() const { return texture_; }
    int glyphCount() const { return static_cast<int>(entries_.size()); }

private:
    unsigned texture_ = 0;
    AtlasPacker packer_;
    std::unordered_map<uint64_t, Entry> entries_;
    FontFace::Picture picture_;  // reused between glyphs
    bool loggedFull_ = false;
};

}  // namespace pb
