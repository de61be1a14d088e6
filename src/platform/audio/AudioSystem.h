#pragma once
// The engine module behind audio sources and listeners. It owns the back end (the silent
// one until the application installs another), tells it once per frame (Render phase)
// where the listener is and which volumes changed, and keeps the enabled sources and
// listeners of active objects.
#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioGroup.h"
#include "platform/core/Engine.h"

#include <memory>
#include <vector>

namespace pb {

class AudioListener;
class AudioSource;

class AudioSystem final : public EngineModule {
public:
    AudioSystem();
    ~AudioSystem() override;

    // The running engine's audio system (one of its services: see EngineServices).
    static AudioSystem& Get();
    // The same, or nullptr when there is no engine or it was started without one.
    static AudioSystem* Find();

    AudioBackend& backend() { return *backend_; }
    // Installs a back end (nullptr: the silent one). Sounds of the old one are cut off.
    void SetBackend(std::unique_ptr<AudioBackend> backend);

    // The volume of a group (0..1, 1 at the start), multiplied into every sound of it.
    // Setting it changes the sounds of that group that are playing at once, and those
    // started later.
    void SetGroupVolume(AudioGroup group, float volume);
    float GroupVolume(AudioGroup group) const { return groupVolumes_[static_cast<int>(group)]; }

    // The listener that hears: the most recently enabled one (nullptr when none is on).
    AudioListener* listener() const { return listeners_.empty() ? nullptr : listeners_.back(); }
    const std::vector<AudioSource*>& sources() const { return sources_; }

    void AddListener(AudioListener& l);
    void RemoveListener(AudioListener& l);
    void AddSource(AudioSource& s);
    void RemoveSource(AudioSource& s);

    void Render() override;
    // Room in the list of sources for every source that exists, so switching a pooled
    // object on does not grow it.
    void ReserveAhead() override;

private:
    std::unique_ptr<AudioBackend> backend_;
    std::vector<AudioListener*> listeners_;
    std::vector<AudioSource*> sources_;
    float groupVolumes_[2] = {1.0f, 1.0f};
};

}  // namespace pb
