/*
 * Enabling a listener adds it to the audio system's list and disabling removes it, so the
 * component itself keeps no state.
 */
#include "platform/audio/AudioListener.h"

#include "platform/assets/Registry.h"
#include "platform/audio/AudioSystem.h"

namespace pb {

// No designer-set fields (the macro expects some).
namespace {
[[maybe_unused]] const bool registered =
    Registry::RegisterComponent<AudioListener>("AudioListener", [](TypeBuilder<AudioListener>&) {});
}

AudioListener* AudioListener::current() {
    AudioSystem* a = AudioSystem::Find();
    return a ? a->listener() : nullptr;
}

void AudioListener::OnEnable() { AudioSystem::Get().AddListener(*this); }

// Find, unlike Get, does not create an audio system just to leave it.
void AudioListener::OnDisable() {
    if (AudioSystem* a = AudioSystem::Find()) a->RemoveListener(*this);
}

}  // namespace pb
