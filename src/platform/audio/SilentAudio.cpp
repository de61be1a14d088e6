/*
 * Stands in for a mixer by bookkeeping alone: Play notes when a voice would end, and the queries
 * compare that with the unscaled clock. The play counts and the voice list are separate, so
 * stopping or forgetting a voice leaves the counts as they were. The static functions look up the
 * back end in use and answer from it if it is a SilentAudio.
 */
#include "platform/audio/SilentAudio.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <limits>

namespace pb {

SilentAudio::SilentAudio() { voices_.reserve(32); }

AudioVoiceId SilentAudio::Play(const AudioClip& clip, float volume, bool loop) {
    auto it = plays_.find(clip.name);
    if (it == plays_.end())
        plays_.emplace(clip.name, 1);
    else
        ++it->second;
    ++total_;
    const double now = Time::unscaledTimeAsDouble();
    // A 0.5 s clip started at 10 ends at 10.5, and at exactly 10.5 it no longer sounds.
    const double end = loop ? std::numeric_limits<double>::infinity() : now + clip.length;
    voices_.push_back({nextId_, end, volume, clip.name});
    // Ids count up from 1, so 0 stays free for AudioSource to mean no voice.
    return nextId_++;
}

void SilentAudio::Stop(AudioVoiceId voice) {
    // An id that is unknown or already forgotten removes nothing.
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [voice](const Voice& v) { return v.id == voice; }),
                  voices_.end());
}

void SilentAudio::SetVolume(AudioVoiceId voice, float volume) {
    for (Voice& v : voices_)
        if (v.id == voice) v.volume = volume;
}

void SilentAudio::SetListener(Vector3 position, Quaternion rotation) {
    listenerPosition_ = position;
    listenerRotation_ = rotation;
}

void SilentAudio::Update() {
    // Forget voices that have ended, as a mixer would.
    const double now = Time::unscaledTimeAsDouble();
    // This only keeps the list short: the queries test the end time themselves, so their answers
    // are right between updates too.
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return !Sounding(v, now); }),
                  voices_.end());
}

int SilentAudio::Plays(std::string_view clip) const {
    // The map's std::less<> lets a string_view be looked up without building a string.
    auto it = plays_.find(clip);
    return it == plays_.end() ? 0 : it->second;
}

int SilentAudio::ActiveVoices() const {
    const double now = Time::unscaledTimeAsDouble();
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return Sounding(v, now); }));
}

float SilentAudio::VoiceVolume(AudioVoiceId voice) const {
    const double now = Time::unscaledTimeAsDouble();
    for (const Voice& v : voices_)
        if (v.id == voice && Sounding(v, now)) return v.volume;
    // Differs from 0, which is the volume of a voice that sounds but is turned down fully.
    return -1.0f;
}

std::vector<float> SilentAudio::SoundingVolumes(std::string_view clip) const {
    const double now = Time::unscaledTimeAsDouble();
    std::vector<float> out;
    // Voices are appended when started and erasing keeps their order, hence oldest first.
    for (const Voice& v : voices_)
        if (v.clip == clip && Sounding(v, now)) out.push_back(v.volume);
    return out;
}

SilentAudio* SilentAudio::Current() {
    AudioSystem* a = AudioSystem::Find();
    // The cast gives nullptr when another kind of back end is installed.
    return a ? dynamic_cast<SilentAudio*>(&a->backend()) : nullptr;
}

int SilentAudio::PlayCount(std::string_view clip) {
    SilentAudio* s = Current();
    // 0 can therefore mean that the clip was not started or that another back end is in use.
    return s ? s->Plays(clip) : 0;
}

int SilentAudio::TotalPlayCount() {
    SilentAudio* s = Current();
    return s ? s->TotalPlays() : 0;
}

int SilentAudio::ActiveVoiceCount() {
    SilentAudio* s = Current();
    return s ? s->ActiveVoices() : 0;
}

}  // namespace pb
