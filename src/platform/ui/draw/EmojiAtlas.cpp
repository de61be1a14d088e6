/*
 * Reads, queries and bakes a single picture of emoji with a JSON index of rectangles. Baking
 * renders each code point, packs the pictures, then writes both files; loading reverses this and
 * keeps the pixels in memory, from which Render copies one rectangle. CodepointsUsed collects the
 * set of code points that Bake can be given. Loading reports failure through why_ and baking
 * through its error string.
 */
#include "platform/ui/draw/EmojiAtlas.h"

#include "platform/assets/Assets.h"
#include "platform/render/gl/FrameCapture.h"
#include "platform/ui/draw/AtlasPacker.h"
#include "platform/ui/draw/EmojiRasterizer.h"
#include "platform/ui/draw/SpriteLibrary.h"

#include <stb_image.h>

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <regex>

namespace pb {
namespace {

std::string Hex(char32_t cp) { return fmt::format("{:x}", static_cast<uint32_t>(cp)); }

// Appends to the whole file name instead of replacing an extension, so a base of "emoji.v2"
// becomes "emoji.v2.png" and not "emoji.png".
std::filesystem::path WithExtension(const std::filesystem::path& base, const char* ext) {
    return base.parent_path() / (base.filename().string() + ext);
}

}  // namespace

EmojiAtlas::EmojiAtlas(const std::filesystem::path& base) {
    const std::filesystem::path png = WithExtension(base, ".png"), index = WithExtension(base, ".json");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(png, ec) || !std::filesystem::is_regular_file(index, ec)) {
        why_ = "no emoji atlas " + png.string();
        return;
    }
    std::ifstream in(png, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int w = 0, h = 0, channels = 0;
    // The final 4 makes the decoder deliver RGBA whatever the file's own channel count, which the
    // size computed below relies on.
    stbi_uc* pixels = bytes.empty() ? nullptr
                                    : stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!pixels) {
        why_ = png.string() + " is not a readable PNG";
        return;
    }
    rgba_.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(pixels);
    width_ = w;
    height_ = h;
    try {
        const Json j = Assets::ReadJson(index);
        const Json& emoji = j.at("emoji");
        if (!emoji.is_object()) throw AssetError("\"emoji\" is not an object");
        for (auto& [key, rect] : emoji.items()) {
            // Keys are bare hex, so the prefix is added to go through the same parser as sprite
            // names.
            const std::optional<char32_t> cp = SpriteLibrary::EmojiCodepoint("emoji:" + key);
            if (!cp || !rect.is_array() || rect.size() != 4) throw AssetError("entry '" + key + "' is not a code point and [x, y, w, h]");
            Entry e{rect[0].get<int>(), rect[1].get<int>(), rect[2].get<int>(), rect[3].get<int>()};
            // A rectangle may touch the edge: in a picture 128 wide, x 100 with w 28 passes and x
            // 101 does not. Render copies rows without checking again.
            if (e.x < 0 || e.y < 0 || e.w <= 0 || e.h <= 0 || e.x + e.w > width_ || e.y + e.h > height_)
                throw AssetError("entry '" + key + "' lies outside the picture");
            entries_[*cp] = e;
        }
    } catch (const std::exception& e) {
        // One bad entry rejects the whole index; entries read before it are dropped so that Render
        // finds nothing in an atlas that reports itself unavailable.
        entries_.clear();
        why_ = index.string() + ": " + e.what();
        return;
    }
    // why_ starts out non-empty and available() tests it for emptiness, so it is cleared only once
    // everything has loaded.
    why_.clear();
}

// The output arguments are left untouched when the code point has no entry.
bool EmojiAtlas::Render(char32_t codepoint, int& width, int& height, std::vector<uint8_t>& rgba) const {
    const auto it = entries_.find(codepoint);
    if (it == entries_.end()) return false;
    const Entry& e = it->second;
    width = e.w;
    height = e.h;
    rgba.resize(static_cast<size_t>(e.w) * static_cast<size_t>(e.h) * 4);
    const size_t row = static_cast<size_t>(e.w) * 4;
    // Copies row by row because the atlas is wider than the entry. With an atlas 1024 wide and an
    // entry at x 10, y 20, row 3 starts at pixel 23 * 1024 + 10 = 23562, which is byte 94248.
    for (int y = 0; y < e.h; ++y)
        std::memcpy(rgba.data() + static_cast<size_t>(y) * row,
                    rgba_.data() + (static_cast<size_t>(e.y + y) * static_cast<size_t>(width_) + static_cast<size_t>(e.x)) * 4,
                    row);
    return true;
}

std::set<char32_t> EmojiAtlas::CodepointsUsed(const std::filesystem::path& assetsRoot) {
    std::set<char32_t> used;
    const std::filesystem::path names = assetsRoot / "sprites" / "emoji.json";
    std::error_code ec;
    if (std::filesystem::is_regular_file(names, ec)) {
        const Json j = Assets::ReadJson(names);
        if (j.is_object())
            for (auto& [key, value] : j.items())
                if (value.is_string())
                    if (std::optional<char32_t> cp = SpriteLibrary::EmojiCodepoint("emoji:" + value.get<std::string>()))
                        used.insert(*cp);
    }
    // Six digits are enough for the highest code point, 10ffff. The closing quote must follow the
    // digits, so a longer name that merely starts this way is not picked up.
    const std::regex named("\"emoji:([0-9A-Fa-f]{1,6})\"");
    // Files are searched as plain text, so a match counts at any depth, as key or value. With ec,
    // a root that cannot be opened gives an empty loop instead of an exception.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(assetsRoot, ec)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (auto m = std::sregex_iterator(text.begin(), text.end(), named); m != std::sregex_iterator(); ++m)
            if (std::optional<char32_t> cp = SpriteLibrary::EmojiCodepoint("emoji:" + (*m)[1].str())) used.insert(*cp);
    }
    return used;
}

// Rendering and packing finish before either file is opened, so a failure there leaves earlier
// output as it was. Code points are appended to missing, which is not cleared first.
bool EmojiAtlas::Bake(EmojiRasterizer& from, const std::set<char32_t>& codepoints, const std::filesystem::path& base,
                      std::vector<char32_t>& missing, std::string& error) {
    if (!from.available()) {
        error = from.whyUnavailable();
        return false;
    }
    struct Picture {
        char32_t cp;
        int w, h;
        std::vector<uint8_t> rgba;
    };
    std::vector<Picture> pictures;
    for (char32_t cp : codepoints) {
        Picture p{cp, 0, 0, {}};
        if (from.Render(cp, p.w, p.h, p.rgba))
            pictures.push_back(std::move(p));
        else
            missing.push_back(cp);
    }
    // An empty set of code points ends here too.
    if (pictures.empty()) {
        error = "the font has a picture for none of the code points";
        return false;
    }
    constexpr int kWidth = 1024, kMaxHeight = 4096;
    AtlasPacker packer(kWidth, kMaxHeight, 2);
    Json index = Json::object();
    int height = 0;
    // Runs parallel to pictures: places[i] is where pictures[i] goes.
    std::vector<Entry> places;
    for (const Picture& p : pictures) {
        Entry e{0, 0, p.w, p.h};
        if (!packer.Place(p.w, p.h, e.x, e.y)) {
            error = "the pictures do not fit into " + std::to_string(kWidth) + " x " + std::to_string(kMaxHeight);
            return false;
        }
        // The picture is cut to the lowest row in use. Eight pictures of 136 x 128 put seven on
        // the first shelf, since the eighth would end at 966 + 136 = 1102; it goes to y 130, and
        // the height becomes 258.
        height = std::max(height, e.y + e.h);
        places.push_back(e);
        index[Hex(p.cp)] = Json::array({e.x, e.y, e.w, e.h});
    }
    // FrameCapture's images run bottom-up, as GL reads them.
    FrameCapture::Image image;
    image.width = kWidth;
    image.height = height;
    // Zero fill leaves the gaps between pictures fully transparent.
    image.rgba.assign(static_cast<size_t>(kWidth) * static_cast<size_t>(height) * 4, 0);
    for (size_t i = 0; i < pictures.size(); ++i) {
        const Picture& p = pictures[i];
        const Entry& e = places[i];
        // Only the pixel rows are flipped; the index keeps counting from the top. With height 258
        // and a picture at y 130, its top row lands in image row 258 - 1 - 130 = 127.
        for (int y = 0; y < p.h; ++y)
            std::memcpy(image.rgba.data() + (static_cast<size_t>(height - 1 - (e.y + y)) * kWidth + static_cast<size_t>(e.x)) * 4,
                        p.rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(p.w) * 4, static_cast<size_t>(p.w) * 4);
    }
    const std::filesystem::path png = WithExtension(base, ".png"), json = WithExtension(base, ".json");
    if (!FrameCapture::WritePng(png, image)) {
        error = "cannot write " + png.string();
        return false;
    }
    std::ofstream out(json, std::ios::binary | std::ios::trunc);
    out << Json{{"emoji", index}}.dump(2) << "\n";
    if (!out) {
        error = "cannot write " + json.string();
        return false;
    }
    return true;
}

}  // namespace pb
