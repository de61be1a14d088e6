#pragma once
// Colour emoji pictures from a colour bitmap font (CBDT tables, as in Debian's
// fonts-noto-color-emoji) through FreeType. The font's pictures come at its one fixed
// size (136 x 128 for that font); sprites scale them to their rectangles.
//
// Without the font file, or in a build without FreeType, available() is false and
// whyUnavailable() says why; the caller draws something else.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace pb {

class EmojiRasterizer {
public:
    static constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";

    explicit EmojiRasterizer(std::filesystem::path fontFile = kDefaultFont);
    ~EmojiRasterizer();
    EmojiRasterizer(const EmojiRasterizer&) = delete;
    EmojiRasterizer& operator=(const EmojiRasterizer&) = delete;

    bool available() const { return face_ != nullptr; }
    const std::string& whyUnavailable() const { return why_; }

    // The emoji for one code point as RGBA (straight alpha, top row first); false when the
    // font has no picture for it or there is no font.
    bool Render(char32_t codepoint, int& width, int& height, std::vector<uint8_t>& rgba);

private:
    struct Face;
    std::unique_ptr<Face> face_;
    std::string why_;
};

}  // namespace pb
