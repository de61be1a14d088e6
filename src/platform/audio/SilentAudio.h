#pragma once
// The back end of runs without sound output (headless runs, tests): it plays nothing but
// keeps count of what it was asked to play, per clip name, and of the voices that would
// still be sounding (a voice lasts its clip's length, or until stopped when it loops).
//
//   EXPECT_EQ(SilentAudio::PlayCount("hit"), 1);
#include "platform/audio/AudioBackend.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace pb {

class SilentAudio final : public AudioBackend {
public:
    SilentAudio();

    AudioVoiceId Play(const AudioClip& clip, float volume, bool loop) override;
    void Stop(AudioVoiceId voice) override;
    void SetVolume(AudioVoiceId voice, float volume) override;
    void SetListener(Vector3 position, Quaternion rotation) override;
    void Update() override;

    // How often a clip of that name was started.
    int Plays(std::string_view clip) const;
    int TotalPlays() const { return total_; }
    // Voices that would be sounding now.
    int ActiveVoices() const;
    // Volume of a voice that is still sounding (-1 for none).
    float VoiceVolume(AudioVoiceId voice) const;
    // Volumes of the voices of that clip that are still sounding, oldest first.
    std::vector<float> SoundingVolumes(std::string_view clip) const;
    // Every clip started so far, by name, with how often.
    const std::map<std::string, int, std::less<>>& AllPlays() const { return plays_; }
    Vector3 listenerPosition() const { return listenerPosition_; }
    Quaternion listenerRotation() const { return listenerRotation_; }

    // The same figures of the running engine's back end; 0 (and nullptr) when the back end
    // in use is not the silent one.
    static SilentAudio* Current();
    static int PlayCount(std::string_view clip);
    static int TotalPlayCount();
    static int ActiveVoiceCount();

private:
    struct Voice {
        AudioVoiceId id;
        double end;  // unscaled time; infinity while looping
        float volume;
        std::string clip;
    };
    bool Sounding(const Voice& v, double now) const { return now < v.end; }

    std::map<std::string, int, std::less<>> plays_;
    int total_ = 0;
    std::vector<Voice> voices_;
    AudioVoiceId nextId_ = 1;
    Vector3 listenerPosition_{};
    Quaternion listenerRotation_{};
};

}  // namespace pb
