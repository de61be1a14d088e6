#pragma once
// world/SoundDelay.h — plays the coin sound of a coin image of the interface once, as soon
// as the image is shown. The image starts disabled and something else (an animation)
// enables it; a later enable does not play the sound again.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace pb {

class AudioSource;
class Image;

class SoundDelay : public Behaviour {
protected:
    void OnEnable() override;

private:
    Routine CoinSound();

    Ref<AudioSource> audio;
    bool isActivated = false;
    Ref<Image> image;
};

}  // namespace pb
