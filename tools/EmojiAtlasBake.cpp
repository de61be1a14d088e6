// pb_emoji_atlas: bakes the colour emoji the game's assets name into one picture and its
// index (see src/platform/ui/draw/EmojiAtlas.h), from the colour emoji font, so that a
// build without the font (the web build) still draws them.
//
//   pb_emoji_atlas --assets-dir assets --out build/web/baked/emoji-atlas [--font FILE]
//
// Writes <out>.png and <out>.json; exit code 1 when the font is missing or has none of
// them, or a code point has no picture (a sprite would fall back to a disc), 2 on a bad
// command line.
#include "platform/ui/draw/EmojiAtlas.h"
#include "platform/ui/draw/EmojiRasterizer.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::filesystem::path assets, out, font = pb::EmojiRasterizer::kDefaultFont;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--assets-dir") == 0 && hasValue)
            assets = argv[++i];
        else if (std::strcmp(argv[i], "--out") == 0 && hasValue)
            out = argv[++i];
        else if (std::strcmp(argv[i], "--font") == 0 && hasValue)
            font = argv[++i];
        else {
            std::fprintf(stderr, "usage: pb_emoji_atlas --assets-dir DIR --out BASE [--font FILE]\n");
            return 2;
        }
    }
    if (assets.empty() || out.empty()) {
        std::fprintf(stderr, "usage: pb_emoji_atlas --assets-dir DIR --out BASE [--font FILE]\n");
        return 2;
    }
    const std::set<char32_t> used = pb::EmojiAtlas::CodepointsUsed(assets);
    pb::EmojiRasterizer rasterizer(font);
    std::vector<char32_t> missing;
    std::string error;
    if (!pb::EmojiAtlas::Bake(rasterizer, used, out, missing, error)) {
        std::fprintf(stderr, "pb_emoji_atlas: %s\n", error.c_str());
        return 1;
    }
    for (char32_t cp : missing)
        std::fprintf(stderr, "pb_emoji_atlas: the font has no picture for U+%04X\n", static_cast<unsigned>(cp));
    std::printf("pb_emoji_atlas: %zu emoji in %s.png\n", used.size() - missing.size(), out.string().c_str());
    return missing.empty() ? 0 : 1;
}
