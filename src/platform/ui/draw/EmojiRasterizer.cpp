/*
 * Turns one code point at a time into a straight-alpha RGBA picture through FreeType. The
 * constructor opens and sizes the font, and face_ is set only if all of that worked, so a null
 * face_ is what marks the rasterizer as unavailable. Without FreeType a stub with the same
 * interface is built, which fails every Render.
 */
#include "platform/ui/draw/EmojiRasterizer.h"

#if defined(PB_HAVE_FREETYPE)
#include <ft2build.h>
#include FT_FREETYPE_H
#endif

namespace pb {

#if defined(PB_HAVE_FREETYPE)

struct EmojiRasterizer::Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // The face belongs to the library, so it goes first. The null checks matter because the
    // constructor can give up with only one of them, or neither, created.
    ~Face() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

EmojiRasterizer::EmojiRasterizer(std::filesystem::path fontFile) {
    auto f = std::make_unique<Face>();
    if (FT_Init_FreeType(&f->library) != 0) {
        why_ = "FreeType did not start";
        return;
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(fontFile, ec)) {
        why_ = "no emoji font at " + fontFile.string();
        return;
    }
    if (FT_New_Face(f->library, fontFile.c_str(), 0, &f->face) != 0) {
        why_ = fontFile.string() + " is not a font FreeType can read";
        return;
    }
    // Colour bitmap fonts only come at their fixed sizes: take the first (the only one).
    const FT_Error sized = FT_HAS_FIXED_SIZES(f->face) ? FT_Select_Size(f->face, 0) : FT_Set_Pixel_Sizes(f->face, 0, 128);
    if (sized != 0) {
        why_ = "cannot size the emoji font " + fontFile.string();
        return;
    }
    // Until here the local owner holds everything, so each early return above releases it.
    face_ = std::move(f);
}

EmojiRasterizer::~EmojiRasterizer() = default;

bool EmojiRasterizer::Render(char32_t codepoint, int& width, int& height, std::vector<uint8_t>& rgba) {
    if (!face_) return false;
    FT_Face face = face_->face;
    const FT_UInt glyph = FT_Get_Char_Index(face, codepoint);
    // Index 0 is the font's "missing" glyph, which must not pass for an emoji.
    if (glyph == 0) return false;
    if (FT_Load_Glyph(face, glyph, FT_LOAD_COLOR) != 0) return false;
    // Colour bitmap glyphs arrive already as pixels; only an outline still has to be rendered.
    if (face->glyph->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return false;
    const FT_Bitmap& bm = face->glyph->bitmap;
    if (bm.width == 0 || bm.rows == 0) return false;
    width = static_cast<int>(bm.width);
    height = static_cast<int>(bm.rows);
    rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (int y = 0; y < height; ++y) {
        // Rows are stepped by pitch, since FreeType may pad them beyond their pixels.
        const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
        uint8_t* out = rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 4;
        for (int x = 0; x < width; ++x, out += 4) {
            if (bm.pixel_mode == FT_PIXEL_MODE_BGRA) {
                // Premultiplied blue, green, red, alpha: back to straight red, green, blue.
                const unsigned b = row[x * 4], g = row[x * 4 + 1], r = row[x * 4 + 2], a = row[x * 4 + 3];
                // Divides by alpha with rounding: v 64 at a 128 gives (16320 + 64) / 128 = 128.
                // Alpha 0 yields 0 instead of a division by zero, and a colour above its alpha is
                // capped at 255.
                const auto un = [a](unsigned v) { return static_cast<uint8_t>(a ? (v * 255 + a / 2) / a > 255 ? 255 : (v * 255 + a / 2) / a : 0); };
                out[0] = un(r);
                out[1] = un(g);
                out[2] = un(b);
                out[3] = static_cast<uint8_t>(a);
            } else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
                // Coverage without colour becomes white with that coverage as alpha.
                out[0] = out[1] = out[2] = 255;
                out[3] = row[x];
            } else {
                // The size and buffer have already been changed here, so callers must ignore them
                // on false.
                return false;
            }
        }
    }
    return true;
}

#else

// An empty definition is enough for unique_ptr to be able to destroy the type.
struct EmojiRasterizer::Face {};

EmojiRasterizer::EmojiRasterizer(std::filesystem::path) { why_ = "this build has no FreeType"; }
EmojiRasterizer::~EmojiRasterizer() = default;
bool EmojiRasterizer::Render(char32_t, int&, int&, std::vector<uint8_t>&) { return false; }

#endif

}  // namespace pb
