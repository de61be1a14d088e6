#pragma once
// Plays sounds on an object.
//
//   { "type": "AudioSource", "clip": "hit", "volume": 0.8, "loop": false, "playOnAwake": false,
//     "group": "Effects" }
//
// Play() starts `clip` from its beginning (restarting it when it is playing already);
// PlayOneShot(clip) plays a clip once alongside, without changing `clip`. isPlaying() is
// true while anything this source started still sounds: the clip's length after its
// start (for ever while looping, until Stop). Sounds run on unscaled time, so slow motion
// and a time scale of 0 do not stretch them. Stop() ends everything the source plays.
// Disabling the component or deactivating its object stops it; enabling it plays `clip`
// when `playOnAwake` is set. What is heard is `volume` times the volume of the source's
// group in the audio system (see AudioGroup), passed on to sounding voices at once when
// either changes.
#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioGroup.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

#include <memory>
#include <vector>

namespace pb {

class AudioSource final : public Behaviour {
public:
    // Designer-set.
    std::shared_ptr<const AudioClip> clip;
    float volume = 1.0f;  // 0..1
    bool loop = false;
    bool playOnAwake = true;
    AudioGroup group = AudioGroup::Effects;

    // Room for a few one-shots from the start, so the first sounds of a pooled object
    // switched on in the middle of a fight take nothing from the heap.
    AudioSource() {
        oneShots_.reserve(4);
        ++existing_;
    }
    ~AudioSource() override { --existing_; }
    // Audio sources that exist, enabled or not (the audio system sizes its list by it).
    static size_t Existing() { return existing_; }

    void Play();
    void PlayOneShot(const std::shared_ptr<const AudioClip>& oneShot, float volumeScale = 1.0f);
    void Stop();
    bool isPlaying() const;
    // Seconds since `clip` was started by Play (wrapped by the clip's length when looping);
    // 0 when it is not playing.
    float time() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AudioSystem;
    struct Voice {
        AudioVoiceId id = 0;
        double start = 0;  // unscaled time
        double end = 0;    // infinity while looping
        float volumeScale = 1.0f;
        float length = 0;
    };
    bool CanPlay(const char* what);
    static double Now();
    float EffectiveVolume(const Voice& v) const;
    // Called by the audio system once per frame: passes a changed volume on to the voices.
    void SyncVolume(AudioBackend& backend);
    // Passes the volume on to every sounding voice (its group's volume changed).
    void ResendVolume(AudioBackend& backend);
    // The back end was replaced: its voices are gone.
    void ForgetVoices();

    Voice main_;
    std::vector<Voice> oneShots_;
    float sentVolume_ = 1.0f;
    bool warnedNoClip_ = false;
    int systemIndex_ = -1;  // slot in the audio system's list while enabled
    static inline size_t existing_ = 0;
};

}  // namespace pb
