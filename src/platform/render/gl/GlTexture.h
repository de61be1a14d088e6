#pragma once
// Plain 2D textures for the interface's pages (sprites, glyph distance fields): made,
// filled in parts and deleted through GL ES without the callers seeing GL. Every call
// needs the current GL context of the back end.
#include <cstdint>

namespace pb {

enum class TextureFormat {
    Red8,   // one byte a texel (distance fields)
    Rgba8,  // four bytes a texel
};

enum class TextureFilter { Nearest, Linear };

// True when a GL context is current on this thread.
bool HasGlContext();

// A new texture of the given size, clamped at the edges; `pixels` fills it (tightly
// packed rows), or leaves it unspecified when null. Returns its name.
unsigned CreateTexture(TextureFormat format, int width, int height, const void* pixels, TextureFilter filter);
// A new texture of the given size with every texel zero (a page to be filled in parts).
unsigned CreateClearTexture(TextureFormat format, int width, int height, TextureFilter filter);
// Writes a tightly packed block of texels at (x, y).
void UpdateTexture(unsigned texture, TextureFormat format, int x, int y, int width, int height,
                   const void* pixels);
// Deletes the texture; 0 is ignored.
void DeleteTexture(unsigned texture);

}  // namespace pb
