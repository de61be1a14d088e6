/*
 * Finds out what the engine must know of a sound, above all its length, and shares the result.
 * Load checks the name and asks the cache, which calls ReadClip for a clip it lacks. ReadClip
 * takes the optional metadata first and turns to ReadWavHeader only when that gave no length. The
 * codec at the end lets data files name a clip and reports a failed load at the field that asked.
 */
#include "platform/audio/AudioClip.h"

#include "platform/assets/Assets.h"
#include "platform/core/AssetCache.h"
#include "platform/io/Files.h"

#include <array>
#include <cstdint>
#include <fstream>

namespace pb {
namespace {

// Clips by name, for the assets folder they were read from.
using ClipCache = AssetCache<std::string, std::shared_ptr<const AudioClip>>;

// Made on first use, so it does not depend on the order in which static objects are set up.
ClipCache& Cache() {
    static ClipCache c;
    return c;
}

// Puts the bytes together lowest first, whatever the machine's own order: 44 AC 00 00 in hex gives
// 44100. The casts come before the shifts because a top byte of 80 or more would not fit a signed
// int.
uint32_t Le32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}
uint16_t Le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Reads the header of a RIFF/WAVE file: format, channels, rate and the data size give the
// length. Only the chunk headers are read, never the samples.
void ReadWavHeader(const std::filesystem::path& file, AudioClip& clip) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw AssetError(file.string() + ": cannot be read");
    auto fail = [&](const std::string& what) { throw AssetError(file.string() + ": " + what); };
    unsigned char riff[12];
    // The views get an explicit length because the buffer has no terminator. A file shorter than
    // 12 bytes fails here too.
    if (!in.read(reinterpret_cast<char*>(riff), 12) || std::string_view(reinterpret_cast<char*>(riff), 4) != "RIFF" ||
        std::string_view(reinterpret_cast<char*>(riff + 8), 4) != "WAVE")
        fail("not a WAVE file");
    uint32_t byteRate = 0;
    bool haveFormat = false;
    // A well-formed file has a handful of chunks before its data; give up after many.
    for (int chunk = 0; chunk < 64; ++chunk) {
        unsigned char head[8];
        if (!in.read(reinterpret_cast<char*>(head), 8)) break;
        std::string_view id(reinterpret_cast<char*>(head), 4);
        uint32_t size = Le32(head + 4);
        if (id == "fmt ") {
            if (size < 16) fail("format chunk too short");
            std::array<unsigned char, 16> f{};
            if (!in.read(reinterpret_cast<char*>(f.data()), 16)) fail("format chunk cut short");
            clip.channels = Le16(f.data() + 2);
            clip.frequency = static_cast<int>(Le32(f.data() + 4));
            byteRate = Le32(f.data() + 8);
            haveFormat = true;
            // Skips the rest of a longer format chunk plus the pad byte after an odd size: size 16
            // skips 0 bytes, size 18 skips 2.
            in.seekg(static_cast<std::streamoff>(size - 16 + (size & 1)), std::ios::cur);
        } else if (id == "data") {
            if (!haveFormat) fail("data before the format chunk");
            if (byteRate == 0) fail("format chunk gives no byte rate");
            // Size over bytes per second: 35280 bytes at 88200 per second give 0.4 seconds. The
            // check above keeps the divisor from being zero.
            clip.length = static_cast<float>(static_cast<double>(size) / byteRate);
            return;
        } else {
            in.seekg(static_cast<std::streamoff>(size + (size & 1)), std::ios::cur);
        }
    }
    fail("no data chunk");
}

std::shared_ptr<const AudioClip> ReadClip(const std::string& name) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    const std::filesystem::path folder = Assets::Root() / "audio";
    std::string soundFile = name + ".wav";
    bool lengthGiven = false;

    const auto meta = Assets::FileFor("audio", name);
    if (Files::Leads(meta)) {
        Json j = Assets::ReadJson(meta);
        ReadContext ctx;
        ctx.file = meta.string();
        if (!j.is_object()) ctx.Fail("expected an object with the clip's length and file");
        for (auto& [key, value] : j.items()) {
            ctx.field = key;
            if (key == "length") {
                Codec<float>::Read(clip->length, value, ctx);
                // Written as a negation so that NaN, which fails every comparison, is refused as
                // well.
                if (!(clip->length >= 0)) ctx.Fail("the length must not be negative");
                lengthGiven = true;
            } else if (key == "file") {
                // Replaces the whole default file name, so the value needs its own extension.
                soundFile = detail::ReadAssetName(value, ctx);
            } else {
                ctx.Fail("unknown field of a clip");
            }
        }
    }

    const auto sound = folder / soundFile;
    // A missing sound file is no error: file stays empty and the length is the given one or the
    // default.
    if (Files::Leads(sound)) {
        clip->file = sound;
        // With a given length the header is not read, so frequency and channels stay 0.
        if (!lengthGiven && sound.extension() == ".wav") ReadWavHeader(sound, *clip);
    }
    return clip;
}

}  // namespace

// Bypasses the cache, so Load does not find this clip by its name. A negative length becomes 0.
std::shared_ptr<const AudioClip> AudioClip::Create(std::string name, float length) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->length = length < 0 ? 0 : length;
    return clip;
}

std::shared_ptr<const AudioClip> AudioClip::Load(std::string_view name) {
    if (!detail::IsValidAssetName(name)) throw AssetError("invalid sound name '" + std::string(name) + "'");
    // The lambda holds a view of the caller's text and not a copy, so it must run before this call
    // returns.
    return Cache().Get(Assets::Root(), name, [name] { return ReadClip(std::string(name)); });
}

void Codec<std::shared_ptr<const AudioClip>>::Read(std::shared_ptr<const AudioClip>& out, const Json& v, ReadContext& ctx) {
    if (v.is_null()) {
        out = nullptr;
        return;
    }
    if (!v.is_string()) ctx.Fail("expected a sound name or null");
    try {
        out = AudioClip::Load(v.get<std::string>());
    } catch (const AssetError& e) {
        // Raised again through the context, which adds the place in the data that named the sound.
        ctx.Fail(e.what());
    }
}

}  // namespace pb
