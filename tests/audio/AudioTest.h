#pragma once
// Scenes for the audio tests: assets from tests/audio/fixtures (clip metadata in audio/).
#include "support/EngineTest.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SilentAudio.h"

#include <cmath>
#include <string>

namespace pb::test {

class AudioTest : public EngineTest {
protected:
    AudioTest() : EngineTest("../audio/fixtures") {}

    static AudioSource& MakeSource(const std::string& name, const char* clip, bool playOnAwake = false) {
        GameObject& go = GameObject::Create(name);
        auto& s = go.AddComponent<AudioSource>();
        s.playOnAwake = playOnAwake;
        s.clip = clip ? AudioClip::Load(clip) : nullptr;
        return s;
    }
    // Frames of 1/60 s for this many seconds (rounded to whole frames).
    void StepSeconds(float s) { Step(static_cast<int>(std::lround(s * 60.0f))); }
};

}  // namespace pb::test
