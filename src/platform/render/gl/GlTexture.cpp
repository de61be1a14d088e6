/*
 * Turns the two texel formats into GL's upload parameters and creates, fills and deletes 2D
 * textures with them. One format table serves both the first upload and later partial ones, so a
 * texture must be updated with the format it was created with. Creating and updating leave the
 * texture bound on whichever unit is active and put the unpack alignment back to 4.
 */
#include "platform/render/gl/GlTexture.h"

#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>

namespace pb {
namespace {

// alignment is the row start GL assumes in client memory. At GL's default of 4, a Red8 row 5
// texels wide would be read as 8 bytes, skewing tightly packed data; Rgba8 rows are multiples of 4
// anyway.
struct Layout {
    GLint internal;
    GLenum format;
    GLint alignment;
};

Layout LayoutOf(TextureFormat format) {
    switch (format) {
        case TextureFormat::Red8: return {GL_R8, GL_RED, 1};
        case TextureFormat::Rgba8: break;
    }
    return {GL_RGBA8, GL_RGBA, 4};
}

}  // namespace

bool HasGlContext() { return epoxy_gl_version() != 0; }

unsigned CreateTexture(TextureFormat format, int width, int height, const void* pixels, TextureFilter filter) {
    const Layout l = LayoutOf(format);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    if (l.alignment != 4) glPixelStorei(GL_UNPACK_ALIGNMENT, l.alignment);
    glTexImage2D(GL_TEXTURE_2D, 0, l.internal, width, height, 0, l.format, GL_UNSIGNED_BYTE, pixels);
    if (l.alignment != 4) glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    const GLint f = filter == TextureFilter::Linear ? GL_LINEAR : GL_NEAREST;
    // Only level 0 exists, and GL's default minifying filter wants mipmaps, so without this line
    // the texture would be incomplete and not sample properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

unsigned CreateClearTexture(TextureFormat format, int width, int height, TextureFilter filter) {
    // calloc hands a large block over as fresh zero pages: no pass writing zeros into
    // megabytes that the upload only reads (a vector of zeros wrote every byte first).
    const size_t texel = format == TextureFormat::Red8 ? 1 : 4;
    const std::unique_ptr<void, decltype(&std::free)> zeros(
        std::calloc(static_cast<size_t>(width) * static_cast<size_t>(height), texel), &std::free);
    return CreateTexture(format, width, height, zeros.get(), filter);
}

void UpdateTexture(unsigned texture, TextureFormat format, int x, int y, int width, int height,
                   const void* pixels) {
    const Layout l = LayoutOf(format);
    glBindTexture(GL_TEXTURE_2D, texture);
    if (l.alignment != 4) glPixelStorei(GL_UNPACK_ALIGNMENT, l.alignment);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, l.format, GL_UNSIGNED_BYTE, pixels);
    if (l.alignment != 4) glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

void DeleteTexture(unsigned texture) {
    if (texture == 0) return;
    GLuint t = texture;
    glDeleteTextures(1, &t);
}

}  // namespace pb
