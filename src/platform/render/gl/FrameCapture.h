#pragma once
// Reads back what the bound framebuffer holds and writes it as a PNG file.
#include <cstdint>
#include <filesystem>
#include <vector>

namespace pb {

class FrameCapture {
public:
    // RGBA, 8 bits a channel, rows bottom-up as GL stores them (row 0 is the bottom).
    struct Image {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> rgba;

        // The pixel at (x, y), origin bottom left; {0, 0, 0, 0} outside the image.
        struct Pixel {
            uint8_t r = 0, g = 0, b = 0, a = 0;
        };
        Pixel At(int x, int y) const;
    };

    // The whole surface of width x height pixels from the current read framebuffer.
    static Image Read(int width, int height);
    // Writes the image top row first, as PNG readers expect. False (and a logged error)
    // when the file cannot be written.
    static bool WritePng(const std::filesystem::path& file, const Image& image);
};

}  // namespace pb
