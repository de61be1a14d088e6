#pragma once
// The colour emoji the game shows, baked into one picture: a PNG of the pictures side by
// side and an index of where each one is ({"emoji": {"1f620": [x, y, w, h], ...}}, x and
// y from the picture's top left). A build that carries no emoji font (the web build) draws
// its emoji from it; tools/EmojiAtlasBake.cpp bakes it from the font at build time.
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace pb {

class EmojiRasterizer;

class EmojiAtlas {
public:
    // Reads "<base>.png" and "<base>.json"; available() is false, with the reason, when
    // either is missing or broken or an entry lies outside the picture.
    explicit EmojiAtlas(const std::filesystem::path& base);

    bool available() const { return why_.empty(); }
    const std::string& whyUnavailable() const { return why_; }
    size_t size() const { return entries_.size(); }

    // The emoji's picture as RGBA (straight alpha, top row first); false when the atlas
    // has none for it.
    bool Render(char32_t codepoint, int& width, int& height, std::vector<uint8_t>& rgba) const;

    // Every code point the assets under `assetsRoot` name: the values of sprites/emoji.json
    // and every "emoji:<hex>" string in their JSON files.
    static std::set<char32_t> CodepointsUsed(const std::filesystem::path& assetsRoot);

    // Renders each code point with `from` and writes "<base>.png" and "<base>.json". A code
    // point the font has no picture for is left out and named in `missing`. False with
    // `error` when nothing could be rendered or a file could not be written.
    static bool Bake(EmojiRasterizer& from, const std::set<char32_t>& codepoints, const std::filesystem::path& base,
                     std::vector<char32_t>& missing, std::string& error);

private:
    struct Entry {
        int x = 0, y = 0, w = 0, h = 0;
    };
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> rgba_;  // top row first
    std::map<char32_t, Entry> entries_;
    std::string why_ = "not loaded";
};

}  // namespace pb
