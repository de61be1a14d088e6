#pragma once
// The sound output behind audio sources. The engine's audio model decides what plays and
// for how long (from the clips' lengths, so a headless run behaves like a windowed one);
// a back end makes it heard. Sounds are not positional: the listener's pose is passed on
// for back ends that want it.
#include "platform/core/Math.h"

#include <cstdint>

namespace pb {

class AudioClip;

using AudioVoiceId = uint64_t;  // 0: no voice

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Starts the clip; returns a handle for Stop and SetVolume.
    virtual AudioVoiceId Play(const AudioClip& clip, float volume, bool loop) = 0;
    // Stops a voice; a voice that has ended already or an unknown one is ignored.
    virtual void Stop(AudioVoiceId voice) = 0;
    virtual void SetVolume(AudioVoiceId voice, float volume) = 0;
    virtual void SetListener(Vector3 position, Quaternion rotation) = 0;
    // Once per frame, after the frame's sounds were started.
    virtual void Update() {}
};

}  // namespace pb
