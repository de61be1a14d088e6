#pragma once
// The engine's services, given to a new engine once, before its first frame. The modules
// are added in the order in which each phase of the frame (Engine.h) calls them:
//
//   InputModule         EarlyUpdate: applies the queued device events; after each poll
//   EventSystem           the event system routes pointer events to the interface
//   PhysicsWorld        FixedUpdate: fixed steps, then trigger and collision callbacks
//   AnimationSystem     PreLateUpdate: animators and animations advance,
//   NavigationWorld       then the crowd steps and the agents move their transforms
//   RenderSystem        Visibility: particles advance and each camera's visible renderers
//                         are found; Render: the frame goes to the back end
//   ScreenAnchorLayout  Visibility, after the render system: screen anchors are placed
//   AudioSystem         Render, after the drawing: the listener and volumes go to the back end
//
// and the scene source SceneManager loads scenes by name from (SceneFiles: the assets
// folder's scenes/<Name>.json). The game, the tests and the benchmarks of whole frames start
// their engines through here, so every run sees the same modules in the same order; an
// engine without them (the core's own benchmarks) runs components and routines only.
namespace pb {

class Engine;

class EngineServices {
public:
    static void Start(Engine& engine);
};

}  // namespace pb
