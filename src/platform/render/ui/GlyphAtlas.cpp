/*
 * Keeps glyph distance fields on one texture and remembers where each lies. Get answers from
 * entries_ when it can; otherwise it has the font draw the glyph, finds room with the packer,
 * uploads the pixels and stores the texture coordinates.
 */
#include "platform/render/ui/GlyphAtlas.h"

#include "platform/core/Log.h"

#include <epoxy/gl.h>

#include <vector>

namespace pb {

GlyphAtlas::GlyphAtlas() : packer_(kPageSize, kPageSize, 2) {
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    std::vector<uint8_t> empty(static_cast<size_t>(kPageSize) * kPageSize, 0);
    // Rows of one-byte texels are tightly packed, but GL expects rows to start on multiples of 4
    // bytes by default: a 37-wide picture would be read with 40-byte rows. The default is put back
    // after the upload.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kPageSize, kPageSize, 0, GL_RED, GL_UNSIGNED_BYTE, empty.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    entries_.reserve(256);
}

GlyphAtlas::~GlyphAtlas() {
    if (texture_) glDeleteTextures(1, &texture_);
}

const GlyphAtlas::Entry& GlyphAtlas::Get(int fontId, const FontFace& font, int glyph) {
    // Font id in the high half, glyph in the low half: font 1, glyph 65 gives 0x0000000100000041.
    // The font itself is not part of the key, so different fonts need different ids.
    const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(fontId)) << 32) | static_cast<uint32_t>(glyph);
    auto it = entries_.find(key);
    if (it != entries_.end()) return it->second;
    Entry e;
    if (font.DistanceField(glyph, kBaseSize, kPadding, picture_)) {
        int x = 0, y = 0;
        if (packer_.Place(picture_.width, picture_.height, x, y)) {
            glBindTexture(GL_TEXTURE_2D, texture_);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, picture_.width, picture_.height, GL_RED, GL_UNSIGNED_BYTE,
                            picture_.pixels.data());
            glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            const float page = static_cast<float>(kPageSize);
            e.ink = true;
            // A 60-wide picture placed at x 512 spans u from 512 / 2048 = 0.25 to 572 / 2048,
            // about 0.279.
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
    // Glyphs without ink and glyphs that found no room are stored too, with ink false, so they are
    // not drawn or packed again on the next request.
    return entries_.emplace(key, e).first->second;
}

}  // namespace pb
