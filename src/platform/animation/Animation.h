#pragma once
// The simple clip player: plays one clip (see AnimationClip.h) on its object and children,
// for UI flourishes and props that need no state machine. A clip that does not loop stops
// at its end, holding its last pose; a looping one plays until stopped. It advances in the
// animation phase of the frame, on scaled time or, with updateMode UnscaledTime, on real
// time.
//
// Disabling the component or its object stops the playback; with playAutomatically the
// clip starts again from the beginning whenever the component is enabled.
#include "platform/animation/AnimationAsset.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/AnimatorUpdateMode.h"
#include "platform/animation/ClipBinding.h"
#include "platform/core/Component.h"

#include <string>

namespace pb {

class Animation : public Behaviour {
public:
    ~Animation() override;

    // Designer-set.
    AnimationAsset<AnimationClip> clip;   // asset name of the clip
    bool playAutomatically = true;         // play whenever the component is enabled
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

    // Plays the clip from its start (also when it is playing already). isPlaying() is true
    // from this call on. False, with a warning, when there is no clip to play or the object
    // is inactive.
    bool Play();
    // Stops where it is (the pose stays) and rewinds to the start.
    void Stop();
    bool isPlaying() const { return playing_; }
    // Seconds since Play, counting loops.
    float time() const { return static_cast<float>(time_); }
    // Forgets the resolved curve targets (after the hierarchy below changed).
    void Rebind() { binding_.Reset(); }

    // Advances by `deltaTime` seconds (the animation system calls it every frame): fires
    // the events passed, writes the pose and, at the end of a clip that does not loop,
    // stops.
    void Advance(float deltaTime);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AnimationSystem;
    std::string Owner() const;
    // The clip, loaded if need be and bound to this object; nullptr when there is none.
    const AnimationClip* EnsureClip();

    ClipBinding binding_;
    std::string failedName_;   // clip that failed to load (reported once)
    double time_ = 0;
    bool playing_ = false;
    bool fresh_ = false;       // Play happened since the last advance
    uint32_t serial_ = 0;      // changes with every Play and Stop
    int systemIndex_ = -1;     // slot in the animation system
};

}  // namespace pb
