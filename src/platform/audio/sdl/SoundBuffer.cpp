/*
 * Turns sound data into the float buffers that the mixer plays. A file goes through SDL twice: it
 * is decoded into raw bytes, then pushed through an audio stream that changes sample type, channel
 * count and rate together. Failures return nullptr with a reason, while a file without one whole
 * frame gives a valid buffer of no frames. Samples already in the output format skip the
 * conversion and are only trimmed to whole frames.
 */
#include "platform/audio/sdl/SoundBuffer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace pb {
namespace {

// Counted in frames at the file's own rate, since the silence goes in ahead of the resampler.
constexpr int kPaddingFrames = 4096;

// Frees SDL's copy of the file's samples on every way out.
struct WavData {
    Uint8* bytes = nullptr;
    Uint32 length = 0;
    ~WavData() {
        if (bytes) SDL_FreeWAV(bytes);
    }
};

struct StreamDeleter {
    void operator()(SDL_AudioStream* s) const { SDL_FreeAudioStream(s); }
};

}  // namespace

std::shared_ptr<const SoundBuffer> SoundBuffer::Load(const std::filesystem::path& file, int frequency, int channels,
                                                     std::string& error) {
    // The channel count divides the frame counts below and is narrowed to Uint8 for SDL, which
    // handles at most eight.
    if (frequency <= 0 || channels <= 0 || channels > 8) {
        error = "unsupported output format";
        return nullptr;
    }
    SDL_AudioSpec wavFormat{};
    WavData wav;
    if (!SDL_LoadWAV(file.string().c_str(), &wavFormat, &wav.bytes, &wav.length)) {
        error = SDL_GetError();
        if (error.empty()) error = "not a sound file";
        return nullptr;
    }
    const int sampleBytes = SDL_AUDIO_BITSIZE(wavFormat.format) / 8;
    // Each of these ends up in a divisor: no channels or a zero sample size would make frameBytes
    // zero, and freq divides the output length.
    if (wavFormat.channels == 0 || sampleBytes == 0 || wavFormat.freq <= 0) {
        error = "the file gives no sample format";
        return nullptr;
    }
    auto buffer = std::make_shared<SoundBuffer>();
    buffer->frequency_ = frequency;
    buffer->channels_ = channels;
    buffer->source_.frequency = wavFormat.freq;
    buffer->source_.channels = wavFormat.channels;
    buffer->source_.bits = SDL_AUDIO_BITSIZE(wavFormat.format);
    const Uint32 frameBytes = static_cast<Uint32>(sampleBytes) * wavFormat.channels;
    // Drops a torn last frame: 4411 bytes of 16-bit stereo have 4-byte frames, so 4408 are used,
    // giving 1102 frames.
    const Uint32 usable = wav.length - wav.length % frameBytes;
    buffer->source_.frames = usable / frameBytes;
    if (usable == 0) return buffer;  // an empty sound: valid, plays nothing

    std::unique_ptr<SDL_AudioStream, StreamDeleter> stream(
        SDL_NewAudioStream(wavFormat.format, wavFormat.channels, wavFormat.freq, AUDIO_F32SYS, static_cast<Uint8>(channels), frequency));
    if (!stream) {
        error = std::string("cannot convert: ") + SDL_GetError();
        return nullptr;
    }
    // The resampler keeps the last stretch of its input back, flush or not: feed it
    // silence after the sound and cut the result to the converted length.
    const std::vector<Uint8> padding(static_cast<size_t>(kPaddingFrames) * frameBytes, wavFormat.silence);
    if (SDL_AudioStreamPut(stream.get(), wav.bytes, static_cast<int>(usable)) != 0 ||
        SDL_AudioStreamPut(stream.get(), padding.data(), static_cast<int>(padding.size())) != 0 ||
        SDL_AudioStreamFlush(stream.get()) != 0) {
        error = std::string("cannot convert: ") + SDL_GetError();
        return nullptr;
    }
    // Rounds to the nearest frame: 100 frames taken from 44100 to 48000 Hz are 108.84, giving 109
    // where plain division gives 108.
    const int64_t wanted = (buffer->source_.frames * frequency + wavFormat.freq / 2) / wavFormat.freq;
    const int outFrameBytes = static_cast<int>(sizeof(float)) * channels;
    const int64_t available = SDL_AudioStreamAvailable(stream.get()) / outFrameBytes;
    buffer->samples_.resize(static_cast<size_t>(std::min(wanted, available)) * static_cast<size_t>(channels));
    const int got = SDL_AudioStreamGet(stream.get(), buffer->samples_.data(),
                                       static_cast<int>(buffer->samples_.size() * sizeof(float)));
    if (got < 0) {
        error = std::string("cannot convert: ") + SDL_GetError();
        return nullptr;
    }
    // SDL may hand back fewer bytes than asked for, so the vector shrinks to the whole frames that
    // arrived, and frames_ is counted from that.
    buffer->samples_.resize(static_cast<size_t>(got / outFrameBytes) * static_cast<size_t>(channels));
    buffer->frames_ = static_cast<int64_t>(buffer->samples_.size()) / channels;
    return buffer;
}

std::shared_ptr<const SoundBuffer> SoundBuffer::FromSamples(std::vector<float> samples, int frequency, int channels) {
    auto buffer = std::make_shared<SoundBuffer>();
    if (channels <= 0) channels = 1;
    samples.resize(samples.size() - samples.size() % static_cast<size_t>(channels));
    // Counted before the move below takes the contents of samples away.
    buffer->frames_ = static_cast<int64_t>(samples.size()) / channels;
    buffer->samples_ = std::move(samples);
    buffer->frequency_ = frequency;
    buffer->channels_ = channels;
    buffer->source_ = {frequency, channels, 32, buffer->frames_};
    return buffer;
}

float SoundBuffer::Peak() const {
    float peak = 0.0f;
    for (float s : samples_) peak = std::max(peak, std::fabs(s));
    return peak;
}

}  // namespace pb
