/*
 * Turns sprite names into frames the UI can draw, and packs the pixels behind them onto shared GL
 * textures. Find answers from the cache and on a miss calls Resolve, which tries an emoji code
 * point, then the emoji name table, then a PNG file. Emoji and PNG pixels both end in Upload,
 * which finds room on a page, copies them in and has MeasureCover work out which part shows and
 * which part is opaque. A name that yields no pixels ends in a plain or disc frame.
 */
#include "platform/ui/draw/SpriteLibrary.h"

#include "platform/assets/Assets.h"
#include "platform/assets/Codec.h"
#include "platform/core/Log.h"
#include "platform/render/gl/GlTexture.h"
#include "platform/ui/draw/EmojiAtlas.h"
#include "platform/ui/draw/EmojiRasterizer.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace pb {
namespace {

constexpr std::string_view kEmojiPrefix = "emoji:";

// Each digit shifts the value by four bits: "1f600" runs through 1, 31, 502 and 8032 to 128512. At
// most six digits means at most 24 bits, so the value cannot overflow.
std::optional<char32_t> ParseHexCodepoint(std::string_view hex) {
    if (hex.empty() || hex.size() > 6) return std::nullopt;
    char32_t cp = 0;
    for (char c : hex) {
        int d = -1;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        if (d < 0) return std::nullopt;
        cp = cp * 16 + static_cast<char32_t>(d);
    }
    // Six digits reach 0xFFFFFF, past the end of Unicode, so the range is checked afterwards.
    // Surrogates are no characters by themselves, and zero is turned down too.
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    return cp;
}

// A bright, friendly colour of its own for each code point.
Color DiscColour(char32_t cp) {
    // The hue lies in [0, 6), one unit per sector, and the factor sets neighbouring code points
    // far apart on the colour wheel. Code point 1 gives 3.708: sector 3 with f = 0.708, so q is
    // 0.504 and the colour (0.3, 0.504, 1).
    const float hue = std::fmod(static_cast<float>(cp) * 0.618034f, 1.0f) * 6.0f;
    const float s = 0.7f, v = 1.0f;
    const int sector = static_cast<int>(hue) % 6;
    const float f = hue - std::floor(hue);
    const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (sector) {
        case 0: return {v, t, p, 1};
        case 1: return {q, v, p, 1};
        case 2: return {p, v, t, 1};
        case 3: return {p, q, v, 1};
        case 4: return {t, p, v, 1};
        default: return {v, p, q, 1};
    }
}

}  // namespace

SpriteLibrary::SpriteLibrary(std::filesystem::path emojiFont)
    : emojiFont_(emojiFont.empty() ? std::filesystem::path(EmojiRasterizer::kDefaultFont) : std::move(emojiFont)) {
    frames_.reserve(64);
}

// Frames carry only a texture's number; the page owns it, so each texture is deleted once, here,
// with the GL context still current.
SpriteLibrary::~SpriteLibrary() {
    for (Page& p : pages_)
        DeleteTexture(p.texture);
}

std::optional<char32_t> SpriteLibrary::EmojiCodepoint(std::string_view name) {
    if (name.substr(0, kEmojiPrefix.size()) != kEmojiPrefix) return std::nullopt;
    return ParseHexCodepoint(name.substr(kEmojiPrefix.size()));
}

// The reference stays good while further names are added, because an unordered_map does not move
// its elements when it grows.
const SpriteLibrary::Frame& SpriteLibrary::Find(const std::string& name) {
    if (name.empty()) return plain_;
    auto it = frames_.find(name);
    if (it != frames_.end()) return it->second;
    return frames_.emplace(name, Resolve(name)).first->second;
}

void SpriteLibrary::LoadEmojiNames() {
    // Set before the work starts, so a missing or broken file is not read again for every new
    // name.
    emojiNamesLoaded_ = true;
    const std::filesystem::path file = Assets::Root() / "sprites" / "emoji.json";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return;
    try {
        const Json j = Assets::ReadJson(file);
        if (!j.is_object()) throw AssetError("expected an object of sprite name: code point");
        for (auto& [key, value] : j.items()) {
            std::optional<char32_t> cp = value.is_string() ? ParseHexCodepoint(value.get<std::string>()) : std::nullopt;
            if (!cp) {
                Log::Warning("UI: {}: '{}' is not a code point in hex", file.string(), key);
                continue;
            }
            // Names stored before a later exception stay in the table; the handler below only
            // logs.
            emojiNames_[key] = *cp;
        }
    } catch (const std::exception& e) {
        Log::Warning("UI: {}: {}", file.string(), e.what());
    }
}

SpriteLibrary::Frame SpriteLibrary::Resolve(const std::string& name) {
    if (std::optional<char32_t> cp = EmojiCodepoint(name)) return EmojiFrame(*cp);
    // The table is read only when a name without a usable "emoji:" code asks for it. It is
    // searched before the files, so a listed name wins over a PNG of the same name.
    if (!emojiNamesLoaded_) LoadEmojiNames();
    if (auto e = emojiNames_.find(name); e != emojiNames_.end()) return EmojiFrame(e->second);

    // The name becomes part of a path further down, so this check has to come first.
    if (!detail::IsValidAssetName(name)) {
        Log::Warning("UI: '{}' is not a valid sprite name; drawn as a plain panel", name);
        return plain_;
    }
    const std::filesystem::path file = Assets::Root() / "sprites" / (name + ".png");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return plain_;  // a plain panel by design
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int w = 0, h = 0, channels = 0;
    // The last argument asks for four channels whatever the file holds, which is the RGBA layout
    // Upload expects. An empty file never reaches the decoder, so the log line has its own word
    // for it.
    stbi_uc* pixels = bytes.empty() ? nullptr
                                    : stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!pixels) {
        Log::Warning("UI: sprite '{}': {} is not a readable PNG ({})", name, file.string(),
                     bytes.empty() ? "empty" : stbi_failure_reason());
        return plain_;
    }
    // Upload reads the pixels twice, for the texture and for MeasureCover, so they are freed only
    // after it returns.
    Frame f = Upload(w, h, pixels);
    stbi_image_free(pixels);
    return f;
}

SpriteLibrary::Frame SpriteLibrary::EmojiFrame(char32_t codepoint) {
    if (!emojiTried_) {
        emojiTried_ = true;
        emoji_ = std::make_unique<EmojiRasterizer>(emojiFont_);
    }
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    // The baked atlas stands in for a missing font, not for a missing glyph: with a font at hand,
    // an emoji it lacks goes straight to the disc. So atlas_ may be null below unless emoji_ is
    // unavailable.
    if (emoji_->available()) {
        if (emoji_->Render(codepoint, w, h, rgba)) return Upload(w, h, rgba.data());
    } else {
        // No font (a build without FreeType, the web build): the emoji baked with the assets.
        if (!atlas_) atlas_ = std::make_unique<EmojiAtlas>(Assets::Root() / "baked" / "emoji-atlas");
        if (atlas_->Render(codepoint, w, h, rgba)) return Upload(w, h, rgba.data());
    }
    if (!emojiLogged_) {
        emojiLogged_ = true;
        std::string why;
        if (emoji_->available())
            why = fmt::format("the emoji font has no picture for U+{:04X}", static_cast<uint32_t>(codepoint));
        else if (atlas_->available())
            why = fmt::format("{}, and the baked emoji have no picture for U+{:04X}", emoji_->whyUnavailable(),
                              static_cast<uint32_t>(codepoint));
        else
            why = emoji_->whyUnavailable() + "; " + atlas_->whyUnavailable();
        Log::Warning("UI: emoji sprites draw as coloured discs: {}", why);
    }
    Frame f;
    f.kind = Frame::Kind::Disc;
    f.discColor = DiscColour(codepoint);
    return f;
}

SpriteLibrary::Frame SpriteLibrary::Upload(int width, int height, const uint8_t* rgba) {
    Page* page = nullptr;
    int x = 0, y = 0;
    // The first page with room takes the picture. The width test passes over pages wider or
    // narrower than the shared size.
    for (Page& p : pages_)
        if (p.packer.width() == kPageSize && p.packer.Place(width, height, x, y)) {
            page = &p;
            break;
        }
    if (!page) {
        const bool own = width > kPageSize || height > kPageSize;
        const int pw = own ? width : kPageSize, ph = own ? height : kPageSize;
        Page p{0, AtlasPacker(pw, ph, 2)};
        p.texture = CreateClearTexture(TextureFormat::Rgba8, pw, ph, TextureFilter::Linear);
        p.packer.Place(width, height, x, y);
        pages_.push_back(std::move(p));
        // Taken after push_back, which may move the pages to new storage.
        page = &pages_.back();
    }
    UpdateTexture(page->texture, TextureFormat::Rgba8, x, y, width, height, rgba);
    Frame f;
    f.kind = Frame::Kind::Picture;
    f.texture = page->texture;
    const float pw = static_cast<float>(page->packer.width()), ph = static_cast<float>(page->packer.height());
    // Half a texel in from the edges, so the picture's border never samples its neighbours.
    f.u0 = (static_cast<float>(x) + 0.5f) / pw;
    // A picture 64 pixels high placed at y = 2 on a 1024 page runs from 2.5 / 1024 to 65.5 / 1024.
    f.v0 = (static_cast<float>(y) + 0.5f) / ph;
    f.u1 = (static_cast<float>(x + width) - 0.5f) / pw;
    f.v1 = (static_cast<float>(y + height) - 0.5f) / ph;
    f.width = width;
    f.height = height;
    MeasureCover(width, height, rgba, f);
    return f;
}

void SpriteLibrary::MeasureCover(int width, int height, const uint8_t* rgba, Frame& f) {
    auto alpha = [&](int x, int y) { return rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4 + 3]; };
    int x0 = width, y0 = height, x1 = -1, y1 = -1;  // texels with any alpha, inclusive
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (alpha(x, y)) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    f.solid = {0, 0, 0, 0};
    // x1 is still -1 when no texel has alpha; the shown part is then empty and nothing gets drawn.
    // A side of one texel would make the divisions below divide by zero.
    if (x1 < 0 || width < 2 || height < 2) {
        f.shown = x1 < 0 ? Frame::Part{0, 0, 0, 0} : Frame::Part{};
        return;
    }
    // The drawn rectangle spans texel centres 0 to size - 1, and a bilinear sample reads the
    // two texels either side of it: a sample reads a texel with alpha only within one texel
    // of it. A quarter texel more either way, against rounding.
    const float sx = 1.0f / static_cast<float>(width - 1), sy = 1.0f / static_cast<float>(height - 1);
    // With a width of 101, sx is 0.01, so ink in columns 20 to 80 gives a shown part from 0.1875
    // to 0.8125.
    f.shown = {std::max(0.0f, (static_cast<float>(x0) - 1.25f) * sx), std::max(0.0f, (static_cast<float>(y0) - 1.25f) * sy),
               std::min(1.0f, (static_cast<float>(x1) + 1.25f) * sx), std::min(1.0f, (static_cast<float>(y1) + 1.25f) * sy)};

    // The opaque rectangle: grown from the middle of the shown part one row or column at a
    // time while the new edge is opaque all along.
    int ox0 = (x0 + x1) / 2, oy0 = (y0 + y1) / 2;
    // A picture that is clear or translucent in the middle, such as a ring, keeps the empty solid
    // part set above.
    if (alpha(ox0, oy0) != 255) return;
    int ox1 = ox0, oy1 = oy0;
    auto columnSolid = [&](int x) {
        for (int y = oy0; y <= oy1; ++y)
            if (alpha(x, y) != 255) return false;
        return true;
    };
    auto rowSolid = [&](int y) {
        for (int x = ox0; x <= ox1; ++x)
            if (alpha(x, y) != 255) return false;
        return true;
    };
    // The four sides take turns, so the rectangle grows evenly. Each test uses the bounds as
    // already widened in this pass, which keeps the corners checked too.
    for (bool grew = true; grew;) {
        grew = false;
        if (ox0 > 0 && columnSolid(ox0 - 1)) --ox0, grew = true;
        if (ox1 < width - 1 && columnSolid(ox1 + 1)) ++ox1, grew = true;
        if (oy0 > 0 && rowSolid(oy0 - 1)) --oy0, grew = true;
        if (oy1 < height - 1 && rowSolid(oy1 + 1)) ++oy1, grew = true;
    }
    // A sample is opaque when both texels either side of it are: between texel centres
    // ox0 and ox1, a quarter texel in.
    Frame::Part solid{(static_cast<float>(ox0) + 0.25f) * sx, (static_cast<float>(oy0) + 0.25f) * sy,
                      (static_cast<float>(ox1) - 0.25f) * sx, (static_cast<float>(oy1) - 0.25f) * sy};
    // Worth a draw of its own only when it is a good part of the picture.
    const float shownArea = (f.shown.x1 - f.shown.x0) * (f.shown.y1 - f.shown.y0);
    // With columns and rows 30 to 70 opaque in the 101-texel example, solid runs from 0.3025 to
    // 0.6975: an area of 0.156 against a quarter of 0.391, so it is kept.
    if (!solid.empty() && (solid.x1 - solid.x0) * (solid.y1 - solid.y0) >= 0.25f * shownArea) f.solid = solid;
}

}  // namespace pb
