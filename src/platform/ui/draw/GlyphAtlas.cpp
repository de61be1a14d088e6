/*
 * Keeps distance-field pictures of glyphs on one texture page, made the first time each is asked
 * for. Get looks up the font and glyph pair, and on a miss has the font draw the glyph, the packer
 * find a place and the texture take the pixels. Nothing is evicted.
 */
#include "platform/ui/draw/GlyphAtlas.h"

#include "platform/core/Log.h"

#include "platform/render/gl/GlTexture.h"

#include <vector>

namespace pb {

GlyphAtlas::GlyphAtlas() : packer_(kPageSize, kPageSize, 2) {
    texture_ = CreateClearTexture(TextureFormat::Red8, kPageSize, kPageSize, TextureFilter::Linear);
    entries_.reserve(256);
}

GlyphAtlas::~GlyphAtlas() {
    DeleteTexture(texture_);
}

const GlyphAtlas::Entry& GlyphAtlas::Get(int fontId, const FontFace& font, int glyph) {
    // Font in the high half, glyph in the low: font 1, glyph 5 gives 0x100000005. Going through
    // uint32_t stops a negative value from spilling into the other half.
    const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(fontId)) << 32) | static_cast<uint32_t>(glyph);
    auto it = entries_.find(key);
    if (it != entries_.end()) return it->second;
    Entry e;
    if (font.DistanceField(glyph, kBaseSize, kPadding, picture_)) {
        int x = 0, y = 0;
        if (packer_.Place(picture_.width, picture_.height, x, y)) {
            UpdateTexture(texture_, TextureFormat::Red8, x, y, picture_.width, picture_.height,
                          picture_.pixels.data());
            const float page = static_cast<float>(kPageSize);
            e.ink = true;
            e.u0 = static_cast<float>(x) / page;
            e.v0 = static_cast<float>(y) / page;
            e.u1 = static_cast<float>(x + picture_.width) / page;
            e.v1 = static_cast<float>(y + picture_.height) / page;
            e.xoff = static_cast<float>(picture_.xoff);
            e.yoff = static_cast<float>(picture_.yoff);
            e.width = static_cast<float>(picture_.width);
            e.height = static_cast<float>(picture_.height);
        } else if (!loggedFull_) {
            loggedFull_ = true;
            Log::Warning("UI: the glyph page is full ({} glyphs); further glyphs are not drawn", entries_.size());
        }
    }
    // Glyphs with no ink or no room are stored as well, with only default values, so they are not
    // drawn again on the next call.
    return entries_.emplace(key, e).first->second;
}

}  // namespace pb
