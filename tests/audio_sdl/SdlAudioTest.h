#pragma once
// Helpers for the SDL sound tests: small .wav files written on the spot, clips that name
// them, and the audio driver chosen through SDL_AUDIODRIVER for one test.
#include "support/EngineTest.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/sdl/SdlAudioBackend.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pb::test {

// Writes 16-bit PCM; `samples` are interleaved values in -1..1 (k/32768 values stay exact
// when read back as floats).
inline void WriteWav16(const std::filesystem::path& file, const std::vector<float>& samples, int rate = 44100,
                       int channels = 1) {
    std::string out;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        out.push_back(static_cast<char>(v));
        out.push_back(static_cast<char>(v >> 8));
    };
    auto tag = [&](const char* t) { out += std::string_view(t, 4); };
    const uint32_t dataSize = static_cast<uint32_t>(samples.size() * 2);
    tag("RIFF");
    u32(36 + dataSize);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);
    u16(static_cast<uint16_t>(channels));
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate * channels * 2));
    u16(static_cast<uint16_t>(channels * 2));
    u16(16);
    tag("data");
    u32(dataSize);
    for (float s : samples) u16(static_cast<uint16_t>(static_cast<int16_t>(s * 32768.0f)));
    std::ofstream(file, std::ios::binary) << out;
}

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// A clip as AudioClip::Load makes it, for a file anywhere.
inline AudioClip ClipFor(const std::string& name, const std::filesystem::path& file, float length = 0.1f) {
    AudioClip c;
    c.name = name;
    c.file = file;
    c.length = length;
    return c;
}

// Sets SDL_AUDIODRIVER for the object's life, then puts the old value back.
class ScopedAudioDriver {
public:
    explicit ScopedAudioDriver(const char* driver) {
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) old_ = old;
        setenv("SDL_AUDIODRIVER", driver, 1);
    }
    ~ScopedAudioDriver() {
        if (old_)
            setenv("SDL_AUDIODRIVER", old_->c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }
    ScopedAudioDriver(const ScopedAudioDriver&) = delete;
    ScopedAudioDriver& operator=(const ScopedAudioDriver&) = delete;

private:
    std::optional<std::string> old_;
};

// Mixes `frames` frames of a back end into a fresh buffer.
inline std::vector<float> MixFrames(SdlAudioBackend& b, int frames) {
    std::vector<float> out(static_cast<size_t>(frames * b.channels()), 123.0f);  // Mix must overwrite it
    b.Mix(out.data(), frames);
    return out;
}

}  // namespace pb::test
