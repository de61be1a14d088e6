/*
 * Connects the enabled sources and listeners to the one back end in use. The lists hold plain
 * pointers that the system does not own, so an entry has to be removed before its component is
 * destroyed. Sources start and stop voices on the back end directly; Render passes on the
 * listener's pose and changed volumes, then lets the back end do its own upkeep.
 */
#include "platform/audio/AudioSystem.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SilentAudio.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

#include <algorithm>

namespace pb {

AudioSystem::AudioSystem() : backend_(std::make_unique<SilentAudio>()) {}
AudioSystem::~AudioSystem() = default;

AudioSystem& AudioSystem::Get() { return Engine::RequireModule<AudioSystem>("AudioSystem"); }

AudioSystem* AudioSystem::Find() { return Engine::FindModule<AudioSystem>(); }

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
    for (AudioSource* s : sources_) s->ForgetVoices();
    // backend_ is never left null, so backend() can return a reference.
    backend_ = backend ? std::move(backend) : std::make_unique<SilentAudio>();
}

void AudioSystem::SetGroupVolume(AudioGroup group, float volume) {
    float& v = groupVolumes_[static_cast<int>(group)];
    const float clamped = Mathf::Clamp01(volume);
    // Compared after clamping: 1.5 for a group already at 1 sends nothing.
    if (v == clamped) return;
    // Stored before the loop, because ResendVolume reads it back through GroupVolume.
    v = clamped;
    for (AudioSource* s : sources_)
        if (s->group == group) s->ResendVolume(*backend_);
}

void AudioSystem::AddListener(AudioListener& l) {
    if (std::find(listeners_.begin(), listeners_.end(), &l) != listeners_.end()) return;
    listeners_.push_back(&l);
    if (listeners_.size() > 1)
        Log::Warning("{} audio listeners are on; '{}', the last one enabled, hears", listeners_.size(),
                     l.gameObject().Path());
}

void AudioSystem::RemoveListener(AudioListener& l) {
    // Keeps the order of the rest, so when the hearing listener goes, the one enabled before it
    // takes over.
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), &l), listeners_.end());
}

void AudioSystem::ReserveAhead() {
    const size_t want = AudioSource::Existing();
    // Reserves half as much again: 8 sources get room for 12.
    if (sources_.capacity() < want) sources_.reserve(want + want / 2);
}

void AudioSystem::AddSource(AudioSource& s) {
    if (s.systemIndex_ >= 0) return;
    s.systemIndex_ = static_cast<int>(sources_.size());
    sources_.push_back(&s);
}

void AudioSystem::RemoveSource(AudioSource& s) {
    const int i = s.systemIndex_;
    if (i < 0 || static_cast<size_t>(i) >= sources_.size() || sources_[static_cast<size_t>(i)] != &s) return;
    AudioSource* last = sources_.back();
    // The last source fills the gap, so nothing else moves: removing A from A, B, C leaves C, B.
    sources_[static_cast<size_t>(i)] = last;
    last->systemIndex_ = i;
    sources_.pop_back();
    // Has to come last: when s is itself the last entry, its index was just set to i again.
    s.systemIndex_ = -1;
}

void AudioSystem::Render() {
    if (AudioListener* l = listener()) {
        const Transform& t = l->transform();
        backend_->SetListener(t.position(), t.rotation());
    }
    for (AudioSource* s : sources_) s->SyncVolume(*backend_);
    backend_->Update();
}

}  // namespace pb
