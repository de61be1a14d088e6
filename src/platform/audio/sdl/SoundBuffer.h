#pragma once
// A sound's samples, ready for the mixer: interleaved 32-bit floats at the output's rate
// and channel count. Loaded once per sound file and shared by every voice that plays it;
// never changed after loading, so the audio thread reads it without a lock.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace pb {

class SoundBuffer {
public:
    // What the file itself held, before conversion.
    struct SourceFormat {
        int frequency = 0;
        int channels = 0;
        int bits = 0;        // bits per sample
        int64_t frames = 0;  // sample frames in the data chunk
    };

    // Reads a .wav file and converts it to `frequency` and `channels`. Returns nullptr
    // with the reason in `error` when the file cannot be read or is not a sound SDL knows.
    static std::shared_ptr<const SoundBuffer> Load(const std::filesystem::path& file, int frequency, int channels,
                                                   std::string& error);
    // Samples already in the output format (interleaved; a partial last frame is dropped).
    static std::shared_ptr<const SoundBuffer> FromSamples(std::vector<float> samples, int frequency, int channels);

    int frequency() const { return frequency_; }
    int channels() const { return channels_; }
    int64_t frames() const { return frames_; }
    float seconds() const { return frequency_ > 0 ? static_cast<float>(static_cast<double>(frames_) / frequency_) : 0.0f; }
    const float* data() const { return samples_.data(); }
    const SourceFormat& source() const { return source_; }
    // Largest absolute sample value.
    float Peak() const;

private:
    std::vector<float> samples_;
    int frequency_ = 0;
    int channels_ = 0;
    int64_t frames_ = 0;
    SourceFormat source_;
};

}  // namespace pb
