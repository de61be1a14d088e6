/*
 * Waits in a routine until the image is enabled and then plays the audio source on the same
 * object; a flag lets only the first enable start that wait.
 */
#include "world/SoundDelay.h"

#include "platform/assets/Registry.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"

namespace pb {

void SoundDelay::OnEnable() {
    audio = GetComponent<AudioSource>();
    image = GetComponent<Image>();
    if (isActivated) return;
    StartRoutine(CoinSound());
    isActivated = true;
}

Routine SoundDelay::CoinSound() {
    // Checked at once, then once per frame.
    while (!image->enabled()) co_await NextFrame();
    audio->Play();
}

REGISTER_COMPONENT(SoundDelay);

}  // namespace pb
