#pragma once
// The drawing side of the renderer. The render system hands a back end one frame at a time:
// the cameras in drawing order with what each one sees, the lights and the particle
// systems and the blob shadows. The headless back end only records what it was given; the
// GL back end (render/gl) draws it.
#include "platform/core/Math.h"

#include <cstdint>
#include <span>

namespace pb {

class BlobShadow;
class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;

struct RenderFrame {
    std::span<Camera* const> cameras;      // by depth, lowest first (drawn first, so under the others)
    std::span<MeshRenderer* const> renderers;  // every enabled renderer on an active object
    std::span<Light* const> lights;        // enabled lights on active objects
    std::span<ParticleSystem* const> particleSystems;
    std::span<BlobShadow* const> blobShadows;  // enabled, on active objects
    Vector2 displaySize;                    // pixels

    // Whether camera number `cameraIndex` (in `cameras`) sees the renderer. Only the first
    // 32 cameras are told apart; later ones see what the 32nd sees.
    static bool Sees(const MeshRenderer& renderer, size_t cameraIndex);
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual void Render(const RenderFrame& frame) = 0;
    // Whether Render reads what each camera sees of every renderer (it draws them, or counts
    // them). A back end that does not lets the visibility pass skip the renderers no game
    // code asks about (see Renderer::isVisible).
    virtual bool readsEveryRenderer() const { return true; }
};

}  // namespace pb
