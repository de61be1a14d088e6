#pragma once
// The engine module behind cameras, renderers, lights and particle systems. Components
// join it when they are enabled on an active object and leave it when disabled, so
// nothing of an inactive or destroyed object stays here. Blob shadows join the same way.
//
// At the end of every frame (the engine's Visibility phase) it advances the particle
// systems by the frame's scaled delta and works out which renderers each camera sees (all
// of them when the back end reads every renderer, else the watched ones: see Renderer);
// then (Render phase) it hands the frame to the back end. Neither step allocates once the
// lists have grown to their size.
#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/render/Frustum.h"
#include "platform/render/RenderBackend.h"

#include <memory>
#include <vector>

namespace pb {

class BlobShadow;
class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;

class RenderSystem final : public EngineModule {
public:
    RenderSystem();
    ~RenderSystem() override;

    // The running engine's render system (one of its services: see EngineServices).
    static RenderSystem& Get();
    // The same, or nullptr when there is no engine or it was started without one.
    static RenderSystem* Find();

    // Size of the drawing surface in pixels: the screen's (Screen: the window's, or the
    // project's reference screen headless), the same pixels that touches and the UI use.
    Vector2 displaySize() const;

    RenderBackend& backend() { return *backend_; }
    void SetBackend(std::unique_ptr<RenderBackend> backend);

    // Enabled cameras on active objects, in the order they were enabled.
    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<MeshRenderer*>& renderers() const { return renderers_; }
    const std::vector<ParticleSystem*>& particleSystems() const { return particles_; }
    const std::vector<Light*>& lights() const { return lights_; }
    const std::vector<BlobShadow*>& blobShadows() const { return blobShadows_; }

    void AddCamera(Camera& c);
    void RemoveCamera(Camera& c);
    void AddRenderer(MeshRenderer& r);
    void RemoveRenderer(MeshRenderer& r);
    void AddParticleSystem(ParticleSystem& p);
    void RemoveParticleSystem(ParticleSystem& p);
    void AddLight(Light& l);
    void RemoveLight(Light& l);
    void AddBlobShadow(BlobShadow& s);
    void RemoveBlobShadow(BlobShadow& s);

    // A renderer was asked whether it is visible: from now on every pass covers it. When the
    // back end draws nothing, it is answered at once against the last pass's views.
    void Watch(MeshRenderer& r);
    const std::vector<MeshRenderer*>& watchedRenderers() const { return watched_; }

    // The visibility pass on its own (the engine runs it every frame).
    void UpdateVisibility();

    void Visibility() override;
    void Render() override;
    // Room in the lists of renderers for every renderer that exists, so switching a pooled
    // object on (or asking a renderer about its visibility) does not grow them.
    void ReserveAhead() override;

private:
    void See(MeshRenderer& r) const;

    std::unique_ptr<RenderBackend> backend_;
    std::vector<Camera*> cameras_;
    std::vector<MeshRenderer*> renderers_;
    std::vector<MeshRenderer*> watched_;  // enabled renderers that were asked isVisible()
    std::vector<ParticleSystem*> particles_;
    std::vector<Light*> lights_;
    std::vector<BlobShadow*> blobShadows_;
    // Per frame, reused: cameras by depth and their view volumes.
    std::vector<Camera*> drawOrder_;
    std::vector<Frustum> frustums_;
};

}  // namespace pb
