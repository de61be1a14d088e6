#pragma once
// Sound output through SDL2's audio device. Clips' .wav files are read once, converted
// to the device's format and mixed on SDL's audio thread (see AudioMixer). Sounds are not
// positional.
//
// When no device opens (no sound card, no sound server), the reason is logged once and
// the back end carries on silent: voices are still started, stopped and counted, only
// nobody hears them. A clip whose sound file is missing or broken is logged once and
// plays silent. Headless runs keep SilentAudio and never open SDL audio at all;
// SDL_AUDIODRIVER=dummy gives a device that swallows the sound (tests).
//
//   AudioSystem::Get().SetBackend(SdlAudioBackend::Open());
#include "platform/audio/AudioBackend.h"
#include "platform/audio/sdl/AudioMixer.h"
#include "platform/audio/sdl/SoundBuffer.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace pb {

class SdlAudioBackend final : public AudioBackend {
public:
    static constexpr int kDefaultFrequency = 44100;
    static constexpr int kDefaultChannels = 2;
    static constexpr int kDefaultBufferFrames = 1024;  // about 23 ms at 44.1 kHz

    // Opens the default output device, asking for this format (the device may pick
    // another rate or channel count; sounds are converted to whatever it gives).
    static std::unique_ptr<SdlAudioBackend> Open(int frequency = kDefaultFrequency, int channels = kDefaultChannels,
                                                 int bufferFrames = kDefaultBufferFrames);
    // No device at all: the mix is made only when Mix is called (tests, rendering to a file).
    static std::unique_ptr<SdlAudioBackend> Offline(int frequency = kDefaultFrequency, int channels = kDefaultChannels);
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    AudioVoiceId Play(const AudioClip& clip, float volume, bool loop) override;
    void Stop(AudioVoiceId voice) override;
    void SetVolume(AudioVoiceId voice, float volume) override;
    void SetListener(Vector3 position, Quaternion rotation) override;
    // Forgets the voices that have ended.
    void Update() override;

    // The mix of the next `frames` frames (interleaved, channels() per frame), as the
    // device's callback makes it. With a device open, the device pulls it too.
    void Mix(float* out, int frames) { mixer_.Mix(out, frames); }

    bool deviceOpen() const { return device_ != 0; }
    int frequency() const { return frequency_; }
    int channels() const { return mixer_.channels(); }
    int ActiveVoices() const { return mixer_.ActiveVoices(); }
    bool IsPlaying(AudioVoiceId voice) const { return mixer_.IsPlaying(voice); }
    float VoiceVolume(AudioVoiceId voice) const { return mixer_.VoiceVolume(voice); }
    Vector3 listenerPosition() const { return listenerPosition_; }
    Quaternion listenerRotation() const { return listenerRotation_; }

    // The clip's samples in the output format; nullptr (logged once per clip) when it
    // has no sound file or the file cannot be read.
    std::shared_ptr<const SoundBuffer> SoundFor(const AudioClip& clip);

private:
    SdlAudioBackend(int frequency, int channels);
    static void Callback(void* self, uint8_t* stream, int bytes);

    uint32_t device_ = 0;  // SDL_AudioDeviceID, 0 when none is open
    bool audioInit_ = false;
    int frequency_;
    AudioMixer mixer_;
    std::map<std::string, std::shared_ptr<const SoundBuffer>> sounds_;  // by file; null: unreadable
    std::set<std::string, std::less<>> warned_;                         // clips without a sound
    Vector3 listenerPosition_{};
    Quaternion listenerRotation_{};
};

}  // namespace pb
