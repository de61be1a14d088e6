#pragma once
// Sound output in a browser, through the page's WebAudio context. Each clip's sound file
// (in the preloaded assets) is decoded once by the browser; a voice is one buffer source
// through its own gain, started, looped, re-levelled and stopped as the engine says. A
// voice started before its sound is decoded starts when it is (unless it was stopped).
// Sounds are not positional.
//
// Browsers keep a page's sound off until the page is touched: the context is resumed by
// the first touch, click or key (the page calls Module.pbResumeAudio()); until then voices
// come and go unheard. A clip without a sound file is logged once and plays silent.
//
//   AudioSystem::Get().SetBackend(WebAudioBackend::Open());
#include "platform/audio/AudioBackend.h"

#include <map>
#include <memory>
#include <set>
#include <string>

namespace pb {

class WebAudioBackend final : public AudioBackend {
public:
    static std::unique_ptr<WebAudioBackend> Open();
    ~WebAudioBackend() override;
    WebAudioBackend(const WebAudioBackend&) = delete;
    WebAudioBackend& operator=(const WebAudioBackend&) = delete;

    AudioVoiceId Play(const AudioClip& clip, float volume, bool loop) override;
    void Stop(AudioVoiceId voice) override;
    void SetVolume(AudioVoiceId voice, float volume) override;
    void SetListener(Vector3 position, Quaternion rotation) override;

    bool contextOpen() const { return open_; }

private:
    WebAudioBackend() = default;
    // The browser's handle of the clip's decoded sound; 0 when the clip has no sound file.
    int SoundFor(const AudioClip& clip);

    bool open_ = false;
    AudioVoiceId nextVoice_ = 1;
    std::map<std::string, int> sounds_;            // by file
    std::set<std::string, std::less<>> warned_;    // clips without a sound
};

}  // namespace pb
