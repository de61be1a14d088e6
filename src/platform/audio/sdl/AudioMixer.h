#pragma once
// Mixes the voices that sound now into one interleaved float buffer. The game thread
// starts, stops and changes voices; the audio thread calls Mix. Both take one short lock;
// Mix neither allocates nor frees (a voice that ends is only marked, and the game thread
// drops it in Reap), so the audio thread never waits on the heap.
//
// Voices add up; the sum is clamped to -1..1 per sample.
#include "platform/audio/AudioBackend.h"
#include "platform/audio/sdl/SoundBuffer.h"

#include <memory>
#include <mutex>
#include <vector>

namespace pb {

class AudioMixer {
public:
    explicit AudioMixer(int channels);

    int channels() const { return channels_; }

    // Starts a voice. A sound that is null, empty or of another channel count plays
    // nothing, but still gets a handle, so Stop and SetVolume on it are harmless.
    AudioVoiceId Play(std::shared_ptr<const SoundBuffer> sound, float volume, bool loop);
    void Stop(AudioVoiceId voice);
    void StopAll();
    void SetVolume(AudioVoiceId voice, float volume);

    // Audio thread: writes `frames` frames of `channels()` samples to `out`.
    void Mix(float* out, int frames);

    // Game thread: forgets the voices that have ended; returns how many.
    int Reap();

    // Voices that still sound.
    int ActiveVoices() const;
    bool IsPlaying(AudioVoiceId voice) const;
    // Volume of a voice that still sounds (-1 for none).
    float VoiceVolume(AudioVoiceId voice) const;

private:
    struct Voice {
        AudioVoiceId id = 0;
        std::shared_ptr<const SoundBuffer> sound;
        int64_t position = 0;  // next frame to play
        float volume = 1.0f;
        bool loop = false;
        bool ended = false;
    };
    const Voice* Find(AudioVoiceId voice) const;

    const int channels_;
    mutable std::mutex mutex_;
    std::vector<Voice> voices_;  // grown by the game thread only, outside Mix
    AudioVoiceId nextId_ = 1;
};

}  // namespace pb
