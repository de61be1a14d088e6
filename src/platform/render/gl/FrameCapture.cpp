/*
 * Copies pixels from the current framebuffer into memory and encodes them as a PNG; a size of zero
 * or less gives an empty image, which the writer refuses.
 */
#include "platform/render/gl/FrameCapture.h"

#include "platform/core/Log.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>

namespace pb {

FrameCapture::Image::Pixel FrameCapture::Image::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {};
    // Four bytes a pixel: at width 10, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

FrameCapture::Image FrameCapture::Read(int width, int height) {
    Image img;
    if (width <= 0 || height <= 0) return img;
    img.width = width;
    img.height = height;
    img.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    // An alignment of 8 would pad rows of odd width and write past the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    return img;
}

bool FrameCapture::WritePng(const std::filesystem::path& file, const Image& image) {
    if (image.width <= 0 || image.height <= 0) {
        Log::Error("Screenshot {}: the frame is empty", file.string());
        return false;
    }
    // GL rows run bottom-up; PNG rows top-down.
    stbi_flip_vertically_on_write(1);
    const int ok = stbi_write_png(file.string().c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4);
    // The flip is a global setting of stb_image_write, so it must not outlast this call.
    stbi_flip_vertically_on_write(0);
    if (!ok) Log::Error("Screenshot {}: could not write the file", file.string());
    return ok != 0;
}

}  // namespace pb
