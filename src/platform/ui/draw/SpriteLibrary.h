#pragma once
// Sprite names to pictures on GL ES textures, resolved on first use and cached (misses
// too). Needs a current GL context for its whole life.
//
//   "emoji:<hex>"   the colour emoji for that code point ("emoji:1f600"), from the colour
//                   emoji font; the names listed in assets/sprites/emoji.json
//                   ({"Emoji/Angry": "1f620", ...}) are the same.
//   any other name  assets/sprites/<name>.png (a checked asset name, never a free path).
//
// A name with no picture file is a plain panel: the interface draws a rounded rectangle
// in the image's colour (no log line: the game has plain panels on purpose). A broken
// PNG or an invalid name is logged once and drawn as a plain panel. Without the emoji
// font, emoji come from the baked atlas assets/baked/emoji-atlas (see EmojiAtlas.h) when
// there is one; an emoji neither has is a coloured disc (its colour follows the code
// point), and that is logged once.
//
// Pictures share 1024 x 1024 pages (a larger picture gets a page of its own), so images
// with different sprites still draw in one batch.
#include "platform/core/Math.h"
#include "platform/ui/draw/AtlasPacker.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pb {

class EmojiAtlas;
class EmojiRasterizer;

class SpriteLibrary {
public:
    static constexpr int kPageSize = 1024;

    struct Frame {
        enum class Kind { Plain, Picture, Disc };
        Kind kind = Kind::Plain;
        unsigned texture = 0;                  // Picture: its page
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // Picture: v0 is the picture's top row
        int width = 0, height = 0;             // Picture: pixels
        Color discColor = Color::white();      // Disc
    };

    explicit SpriteLibrary(std::filesystem::path emojiFont = {});
    ~SpriteLibrary();
    SpriteLibrary(const SpriteLibrary&) = delete;
    SpriteLibrary& operator=(const SpriteLibrary&) = delete;

    // The frame for a sprite name (an empty name is a plain panel).
    const Frame& Find(const std::string& name);

    // The code point an "emoji:<hex>" name stands for, or nothing.
    static std::optional<char32_t> EmojiCodepoint(std::string_view name);

    int pageCount() const { return static_cast<int>(pages_.size()); }

private:
    struct Page {
        unsigned texture = 0;
        AtlasPacker packer;
    };
    Frame Resolve(const std::string& name);
    Frame EmojiFrame(char32_t codepoint);
    Frame Upload(int width, int height, const uint8_t* rgba);
    void LoadEmojiNames();

    std::filesystem::path emojiFont_;
    std::unique_ptr<EmojiRasterizer> emoji_;
    std::unique_ptr<EmojiAtlas> atlas_;  // without the font: the baked emoji
    bool emojiTried_ = false, emojiLogged_ = false;
    bool emojiNamesLoaded_ = false;
    std::unordered_map<std::string, char32_t> emojiNames_;
    std::vector<Page> pages_;
    std::unordered_map<std::string, Frame> frames_;
    Frame plain_;
};

}  // namespace pb
