/*
 * Plays clips through an SDL audio device. Play fetches the clip's samples from a cache, loading
 * them on first use in the mixer's rate and channel count, and starts a voice in the mixer; SDL's
 * audio thread pulls the mixed sound through Callback. Update must run regularly to drop ended
 * voices. When no device opens the object still works as a back end, only without sound.
 */
#include "platform/audio/sdl/SdlAudioBackend.h"

#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"

#include <SDL.h>

namespace pb {

SdlAudioBackend::SdlAudioBackend(int frequency, int channels)
    : frequency_(frequency > 0 ? frequency : kDefaultFrequency), mixer_(channels > 0 ? channels : kDefaultChannels) {}

// Opens no device and does not start SDL's audio, so SDL never calls Callback for it.
std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Offline(int frequency, int channels) {
    return std::unique_ptr<SdlAudioBackend>(new SdlAudioBackend(frequency, channels));
}

// Returns an object on failure too, so the caller need not test for nullptr.
std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(int frequency, int channels, int bufferFrames) {
    std::unique_ptr<SdlAudioBackend> b(new SdlAudioBackend(frequency, channels));
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning("No sound: the audio system does not start ({}); playing silent", SDL_GetError());
        return b;
    }
    // Tells the destructor to give the subsystem back; from here on exactly one object may carry
    // this mark.
    b->audioInit_ = true;

    SDL_AudioSpec want{};
    want.freq = b->frequency_;
    want.format = AUDIO_F32SYS;
    want.channels = static_cast<Uint8>(b->mixer_.channels());
    want.samples = static_cast<Uint16>(bufferFrames > 0 && bufferFrames <= 8192 ? bufferFrames : kDefaultBufferFrames);
    want.callback = &SdlAudioBackend::Callback;
    // SDL keeps this raw address. Moving the unique_ptr later leaves the object where it is, so
    // the address stays valid.
    want.userdata = b.get();
    SDL_AudioSpec got{};
    // The mixer works in floats: SDL converts to the hardware's sample format itself.
    // Rate and channel count follow the device; sounds are converted to them on loading.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(
        nullptr, 0, &want, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (device == 0) {
        Log::Warning("No sound: no audio device opens ({}); playing silent", SDL_GetError());
        return b;
    }
    if (got.channels != b->mixer_.channels() || got.freq != b->frequency_) {
        // Rebuild around the device's format; nothing plays yet, so nothing is lost.
        SDL_CloseAudioDevice(device);
        // The mixer's channel count is fixed at construction, hence a new object. If 48000 Hz was
        // asked for and the device runs at 44100, the new one is built for 44100.
        std::unique_ptr<SdlAudioBackend> fitted(new SdlAudioBackend(got.freq, got.channels));
        fitted->audioInit_ = true;
        // The duty to quit the subsystem has passed to `fitted`; otherwise destroying `b` would
        // shut audio down under the new device.
        b->audioInit_ = false;
        want.freq = got.freq;
        want.channels = got.channels;
        want.userdata = fitted.get();
        // No changes are allowed this time, so SDL converts if need be and the callback gets
        // exactly the format the mixer was built for.
        fitted->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
        if (fitted->device_ == 0) {
            Log::Warning("No sound: no audio device opens ({}); playing silent", SDL_GetError());
            return fitted;
        }
        b = std::move(fitted);
    } else {
        b->device_ = device;
    }
    Log::Info("Sound: {} Hz, {} channel(s), through '{}'", b->frequency_, b->mixer_.channels(),
              SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?");
    // SDL opens devices paused; the callbacks begin with this call.
    SDL_PauseAudioDevice(b->device_, 0);
    return b;
}

SdlAudioBackend::~SdlAudioBackend() {
    // Closing waits for a running callback: after it, nothing reads the mixer.
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    if (audioInit_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        // Quits SDL as a whole only when no other subsystem is still running.
        if (SDL_WasInit(0) == 0) SDL_Quit();
    }
}

void SdlAudioBackend::Callback(void* self, uint8_t* stream, int bytes) {
    auto* b = static_cast<SdlAudioBackend*>(self);
    const int frameBytes = static_cast<int>(sizeof(float)) * b->mixer_.channels();
    // SDL counts in bytes: with two channels a frame is 8 bytes, so 4096 bytes are 512 frames.
    b->mixer_.Mix(reinterpret_cast<float*>(stream), bytes / frameBytes);
}

std::shared_ptr<const SoundBuffer> SdlAudioBackend::SoundFor(const AudioClip& clip) {
    if (clip.file.empty()) {
        // The insert succeeds only for a name not seen before, which limits the warning to one per
        // clip name.
        if (warned_.insert(clip.name).second) Log::Warning("Sound '{}' has no sound file; it plays silent", clip.name);
        return nullptr;
    }
    const std::string key = clip.file.string();
    auto it = sounds_.find(key);
    if (it != sounds_.end()) return it->second;
    std::string error;
    auto sound = SoundBuffer::Load(clip.file, frequency_, mixer_.channels(), error);
    if (!sound) Log::Warning("Sound '{}': {} cannot be played ({}); it plays silent", clip.name, key, error);
    // A failed load is stored as well, as a null sound: the file is not tried again and the
    // warning is not repeated. Clips naming the same file share one buffer.
    sounds_.emplace(key, sound);
    return sound;
}

AudioVoiceId SdlAudioBackend::Play(const AudioClip& clip, float volume, bool loop) {
    // A null sound is fine here: the mixer plays nothing but still returns an id.
    return mixer_.Play(SoundFor(clip), volume, loop);
}

void SdlAudioBackend::Stop(AudioVoiceId voice) { mixer_.Stop(voice); }

void SdlAudioBackend::SetVolume(AudioVoiceId voice, float volume) { mixer_.SetVolume(voice, volume); }

void SdlAudioBackend::SetListener(Vector3 position, Quaternion rotation) {
    listenerPosition_ = position;
    listenerRotation_ = rotation;
}

void SdlAudioBackend::Update() { mixer_.Reap(); }

}  // namespace pb
