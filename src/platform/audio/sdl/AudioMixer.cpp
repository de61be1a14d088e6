/*
 * Keeps a list of voices shared by two threads under one mutex. Play appends a voice, Mix adds its
 * samples to the output and moves its position until it is marked ended, and Reap then removes it.
 * Memory is mostly reserved or released outside the lock, so that Mix is not kept waiting; objects
 * declared before a lock are destroyed after it for that reason.
 */
#include "platform/audio/sdl/AudioMixer.h"

#include <algorithm>

namespace pb {

AudioMixer::AudioMixer(int channels) : channels_(channels > 0 ? channels : 1) { voices_.reserve(32); }

AudioVoiceId AudioMixer::Play(std::shared_ptr<const SoundBuffer> sound, float volume, bool loop) {
    std::vector<Voice> old;  // freed after the lock is given back
    std::unique_lock<std::mutex> lock(mutex_);
    const AudioVoiceId id = nextId_++;
    // The channel counts must match because Mix steps through source and output with the same
    // stride.
    if (!sound || sound->frames() == 0 || sound->channels() != channels_) return id;
    if (voices_.size() == voices_.capacity()) {
        // Allocate the larger list without holding the lock: the audio thread only moves
        // play positions, and only this thread adds or removes voices.
        const size_t capacity = std::max<size_t>(16, voices_.capacity() * 2);
        lock.unlock();
        std::vector<Voice> bigger;
        bigger.reserve(capacity);
        lock.lock();
        for (Voice& v : voices_) bigger.push_back(std::move(v));
        voices_.swap(bigger);
        // After the swap `bigger` holds the former storage; `old` was declared before the lock and
        // so outlives it.
        old.swap(bigger);
    }
    voices_.push_back({id, std::move(sound), 0, std::max(0.0f, volume), loop, false});
    return id;
}

void AudioMixer::Stop(AudioVoiceId voice) {
    std::shared_ptr<const SoundBuffer> released;  // the last reference may go after unlocking
    std::lock_guard<std::mutex> lock(mutex_);
    for (size_t i = 0; i < voices_.size(); ++i) {
        if (voices_[i].id != voice) continue;
        released = std::move(voices_[i].sound);
        // The last voice takes the free place. The order changes, which does no harm as the voices
        // are summed.
        voices_[i] = std::move(voices_.back());
        voices_.pop_back();
        return;
    }
}

void AudioMixer::StopAll() {
    std::vector<Voice> released;  // freed after the lock is given back
    std::lock_guard<std::mutex> lock(mutex_);
    released.swap(voices_);  // Play grows the empty list again outside the lock
}

void AudioMixer::SetVolume(AudioVoiceId voice, float volume) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Voice& v : voices_)
        if (v.id == voice) v.volume = std::max(0.0f, volume);
}

void AudioMixer::Mix(float* out, int frames) {
    if (frames <= 0) return;
    const size_t ch = static_cast<size_t>(channels_);
    const size_t total = static_cast<size_t>(frames) * ch;
    // The buffer belongs to the caller, so it is cleared before locking; with no voices the result
    // is silence.
    std::fill(out, out + total, 0.0f);
    std::lock_guard<std::mutex> lock(mutex_);
    for (Voice& v : voices_) {
        if (v.ended) continue;
        const float* src = v.sound->data();
        const int64_t length = v.sound->frames();
        const float gain = v.volume;
        int64_t done = 0;
        while (done < frames) {
            // Copies up to the end of the sound or of the buffer, whichever is nearer. A loop of 3
            // frames at position 2, asked for 5, takes 1, 3 and 1 frames and stops at position 1.
            const int64_t take = std::min<int64_t>(length - v.position, frames - done);
            if (take <= 0) {  // a position past the end: never spin on it
                v.ended = true;
                break;
            }
            const float* from = src + static_cast<size_t>(v.position) * ch;
            float* to = out + static_cast<size_t>(done) * ch;
            const size_t n = static_cast<size_t>(take) * ch;
            for (size_t i = 0; i < n; ++i) to[i] += from[i] * gain;
            v.position += take;
            done += take;
            if (v.position >= length) {
                if (!v.loop) {
                    v.ended = true;
                    break;
                }
                v.position = 0;
            }
        }
    }
    // Clamped once after all voices: 0.8 + 0.7 - 0.6 gives 0.9, whereas clamping after each voice
    // would give 0.4.
    for (size_t i = 0; i < total; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

int AudioMixer::Reap() {
    std::vector<std::shared_ptr<const SoundBuffer>> released;
    std::unique_lock<std::mutex> lock(mutex_);
    const size_t ended = static_cast<size_t>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.ended; }));
    if (ended == 0) return 0;
    lock.unlock();
    released.reserve(ended);  // only ended voices can be reaped; new ones never start ended
    lock.lock();
    auto keep = voices_.begin();
    for (auto it = voices_.begin(); it != voices_.end(); ++it) {
        if (it->ended) {
            // Mix may end more voices while the lock is open. The size test keeps push_back within
            // the reserved room, so it does not allocate under the lock.
            if (released.size() < released.capacity()) released.push_back(std::move(it->sound));
            continue;
        }
        // Closes the gaps in order: with A and C ended, [A, B, C, D] becomes [B, D] and 2 is
        // returned.
        if (keep != it) *keep = std::move(*it);
        ++keep;
    }
    const int reaped = static_cast<int>(voices_.end() - keep);
    voices_.erase(keep, voices_.end());
    return reaped;
}

// The caller must hold the mutex, and use the pointer only while holding it. Ended voices not yet
// reaped count as gone.
const AudioMixer::Voice* AudioMixer::Find(AudioVoiceId voice) const {
    for (const Voice& v : voices_)
        if (v.id == voice && !v.ended) return &v;
    return nullptr;
}

int AudioMixer::ActiveVoices() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.ended; }));
}

bool AudioMixer::IsPlaying(AudioVoiceId voice) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return Find(voice) != nullptr;
}

float AudioMixer::VoiceVolume(AudioVoiceId voice) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const Voice* v = Find(voice);
    return v ? v->volume : -1.0f;
}

}  // namespace pb
