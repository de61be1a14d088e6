/*
 * Turns play requests into back end voices and notes for each a start and an end on the unscaled
 * clock, so isPlaying() and time() are answered by arithmetic, without asking the back end. One
 * main voice follows `clip`; one-shots sit in a list beside it. Enabling puts the source on the
 * audio system's list, through which later volume changes and a change of back end reach it;
 * disabling stops its voices and then takes it off.
 */
#include "platform/audio/AudioSource.h"

#include "platform/assets/Registry.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pb {

REGISTER_ENUM(AudioGroup, Effects, Music);
REGISTER_COMPONENT(AudioSource, FIELD(clip), FIELD(volume), FIELD(loop), FIELD(playOnAwake), FIELD(group));

double AudioSource::Now() { return Time::unscaledTimeAsDouble(); }

// With volume 0.8, scale 0.5 and a group at 0.5 the back end gets 0.2. Without an audio system the
// group counts as 1.
float AudioSource::EffectiveVolume(const Voice& v) const {
    const AudioSystem* a = AudioSystem::Find();
    const float groupVolume = a ? a->GroupVolume(group) : 1.0f;
    return Mathf::Clamp01(volume) * Mathf::Clamp01(v.volumeScale) * groupVolume;
}

bool AudioSource::CanPlay(const char* what) {
    if (isActiveAndEnabled()) return true;
    Log::Warning("AudioSource.{}: the source on '{}' is disabled or its object is inactive", what, gameObject().Path());
    return false;
}

void AudioSource::Play() {
    if (!CanPlay("Play")) return;
    if (!clip) {
        // Logged once in the source's life: the flag is not cleared again.
        if (!warnedNoClip_) Log::Warning("AudioSource.Play: the source on '{}' has no clip", gameObject().Path());
        warnedNoClip_ = true;
        return;
    }
    AudioBackend& backend = AudioSystem::Get().backend();
    // Overwriting the id without this would lose the only handle to the old voice, and a loop
    // could no longer be ended.
    if (main_.id) backend.Stop(main_.id);
    const double now = Now();
    main_.start = now;
    main_.length = clip->length;
    // Infinity keeps the `now < end` tests true until Stop; a 0.5 s clip started at 10 ends at
    // 10.5.
    main_.end = loop ? std::numeric_limits<double>::infinity() : now + clip->length;
    // Set before EffectiveVolume reads it from main_.
    main_.volumeScale = 1.0f;
    main_.id = backend.Play(*clip, EffectiveVolume(main_), loop);
    sentVolume_ = volume;
}

void AudioSource::PlayOneShot(const std::shared_ptr<const AudioClip>& oneShot, float volumeScale) {
    if (!CanPlay("PlayOneShot")) return;
    if (!oneShot) {
        Log::Warning("AudioSource.PlayOneShot: no clip given on '{}'", gameObject().Path());
        return;
    }
    const double now = Now();
    // Drop the one-shots that have ended; the list stays as long as the overlap.
    oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(), [now](const Voice& v) { return now >= v.end; }),
                    oneShots_.end());
    Voice v;
    v.start = now;
    v.length = oneShot->length;
    v.end = now + oneShot->length;
    v.volumeScale = volumeScale;
    v.id = AudioSystem::Get().backend().Play(*oneShot, EffectiveVolume(v), false);
    oneShots_.push_back(v);
    sentVolume_ = volume;
}

void AudioSource::Stop() {
    AudioSystem* a = AudioSystem::Find();
    if (a) {
        if (main_.id) a->backend().Stop(main_.id);
        for (const Voice& v : oneShots_) a->backend().Stop(v.id);
    }
    // A fresh Voice has id 0, which isPlaying() and time() take as nothing started.
    main_ = Voice{};
    oneShots_.clear();
}

bool AudioSource::isPlaying() const {
    const double now = Now();
    if (main_.id && now < main_.end) return true;
    for (const Voice& v : oneShots_)
        if (now < v.end) return true;
    return false;
}

float AudioSource::time() const {
    if (!main_.id) return 0.0f;
    const double now = Now();
    if (now >= main_.end) return 0.0f;
    double t = now - main_.start;
    // A 2 s loop is at 1 when 5 s have passed since its start. A length of 0 is kept out because
    // fmod would give NaN.
    if (loop && main_.length > 0) t = std::fmod(t, static_cast<double>(main_.length));
    return static_cast<float>(t);
}

void AudioSource::SyncVolume(AudioBackend& backend) {
    // Looks at the source's own volume only; a change of the group's volume comes in through
    // ResendVolume.
    if (volume == sentVolume_) return;
    ResendVolume(backend);
}

void AudioSource::ResendVolume(AudioBackend& backend) {
    sentVolume_ = volume;
    const double now = Now();
    if (main_.id && now < main_.end) backend.SetVolume(main_.id, EffectiveVolume(main_));
    for (const Voice& v : oneShots_)
        if (now < v.end) backend.SetVolume(v.id, EffectiveVolume(v));
}

// Sends no Stop: the ids belong to the back end being replaced, and in the next one the same
// numbers may name other voices.
void AudioSource::ForgetVoices() {
    main_ = Voice{};
    oneShots_.clear();
}

void AudioSource::OnEnable() {
    AudioSystem::Get().AddSource(*this);
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    // Leaves a disabled source without voices, so SetBackend need only reach the sources on the
    // list.
    Stop();
    if (AudioSystem* a = AudioSystem::Find()) a->RemoveSource(*this);
}

}  // namespace pb
