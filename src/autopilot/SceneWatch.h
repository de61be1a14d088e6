#pragma once
// autopilot/SceneWatch.h — counts scene loads. The autopilot keeps per-scene state (the
// fight being watched, the menu's purchases) and needs to know when a scene was replaced,
// also when a restart loads the same scene name again.
#include "platform/core/Engine.h"

namespace pb {

class SceneWatch final : public EngineModule {
public:
    // The running engine's watch (the autopilot adds it when it starts).
    static SceneWatch& Get() { return Engine::RequireModule<SceneWatch>("SceneWatch"); }

    // Scenes loaded since the engine started (the first load makes it 1).
    int Loads() const { return loads; }

    void OnSceneLoaded(Scene&) override { ++loads; }

private:
    int loads = 0;
};

}  // namespace pb
