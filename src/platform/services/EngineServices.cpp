/*
 * Assembles a full engine in one call by adding its modules in a fixed order and then handing it
 * the scene source, which it owns from then on.
 */
#include "platform/services/EngineServices.h"

#include "platform/animation/AnimationSystem.h"
#include "platform/assets/SceneFiles.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/input/InputModule.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/ScreenAnchorLayout.h"

#include <memory>

namespace pb {

void EngineServices::Start(Engine& engine) {
    InputModule& input = engine.AddModule<InputModule>();
    // The event system is registered as a listener here because adding both modules does not by
    // itself connect them.
    input.AddListener(engine.AddModule<EventSystem>());
    engine.AddModule<PhysicsWorld>();
    engine.AddModule<AnimationSystem>();
    engine.AddModule<NavigationWorld>();
    engine.AddModule<RenderSystem>();
    engine.AddModule<ScreenAnchorLayout>();
    engine.AddModule<AudioSystem>();
    engine.SetSceneSource(std::make_unique<SceneFiles>());
}

}  // namespace pb
