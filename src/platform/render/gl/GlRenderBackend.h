#pragma once
// The drawing back end on GL ES 3.0 (through libepoxy). Needs a current GL context for its
// whole life (the window host makes one): it is created, draws and is destroyed on the
// thread and with the context that the window host made current.
//
// A frame, into the bound framebuffer (the window's): the surface is cleared to the clear
// colour (left out when the first camera clears all of it), then for each camera by depth:
//   1. viewport and scissor to the camera's part of the surface; clear by its clear flags;
//   2. the opaque mesh renderers that the visibility pass says this camera sees, lit by
//      the first directional light plus the ambient colour: colour * (ambient + light *
//      max(0, n . l)), with back faces culled and depth testing;
//   3. blob shadows: soft dark discs flat on the ground, depth-tested, not depth-written;
//   4. renderers whose material colour has alpha below 1, blended, not depth-written;
//   5. particles as round soft billboards facing the camera, blended.
// Then the overlay pass (the interface) on top of everything, over the whole surface.
//
// Renderers are drawn instanced: each pass puts every renderer's model matrix, normal
// matrix and colour into one instance buffer (uploaded once per pass) and draws each run
// of renderers that share a mesh in one call. Opaque renderers go small ones first, by
// mesh (the mesh nearest the camera first), then near to far within a mesh, and the large
// ones (floors, walls, pools, stands) last: seen from above the highest first (tiles and
// painted lines before the floor they lie on), seen from any other side near to far; so
// the software renderer shades little that is hidden later. See-through ones go far to
// near. Lighting is worked out per vertex. `Settings::countFragments` draws how many
// times each pixel was shaded instead, for measuring that.
//
// A round built-in shape that covers few pixels is drawn with a coarser stand-in of itself
// (MeshShapes::CoarserVersions: fewer segments, an outline within a pixel of the full
// shape's at that size): the software renderer's cost per vertex and triangle is high, and
// an eye's shine or a far coin does not need hundreds of triangles.
//
// Meshes are uploaded once on first use and kept while anyone still holds the mesh.
// Material textures are not drawn yet: every surface takes its material's colour.
#include "platform/core/Math.h"
#include "platform/render/RenderBackend.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pb {

class Camera;
class GlMesh;
class GlProgram;
class Mesh;
class OverlayPass;

class GlRenderBackend final : public RenderBackend {
public:
    struct Settings {
        Color ambient{0.38f, 0.40f, 0.46f, 1.0f};  // light that reaches every surface
        Color clearColor{0, 0, 0, 1};              // the surface under every camera, each frame
        // Draws the fragments' count in place of the picture, for measuring overdraw: every
        // clear is to black and every fragment of the cameras' passes that the depth test
        // lets through (what a software renderer shades) adds 1/255 to the red channel, so
        // a pixel's red byte is how many times it was shaded. The overlay pass is left out.
        bool countFragments = false;
    };

    // Throws std::runtime_error when there is no current GL ES 3.0 (or GL 3.3) context, or
    // a shader does not build.
    GlRenderBackend();
    explicit GlRenderBackend(Settings settings);
    ~GlRenderBackend() override;

    void Render(const RenderFrame& frame) override;

    // Drawn on top of every camera each frame (not owned; nullptr: none).
    void SetOverlayPass(OverlayPass* pass) { overlay_ = pass; }
    Settings& settings() { return settings_; }

    // What the last frame drew (for tests and statistics).
    struct Stats {
        int cameras = 0;
        int clears = 0;       // surface and camera clears
        int meshDraws = 0;    // renderer draws, over all cameras
        int drawCalls = 0;    // GL draw calls for them (instanced runs)
        int triangles = 0;    // triangles those draws sent, over all cameras
        int coarserDraws = 0; // renderer draws that took a coarser stand-in of their mesh
        int blobShadows = 0;  // discs drawn, over all cameras
        int particles = 0;    // billboards drawn, over all cameras
    };
    const Stats& lastStats() const { return stats_; }
    int cachedMeshCount() const { return static_cast<int>(meshes_.size()); }

private:
    struct CachedMesh {
        std::weak_ptr<const Mesh> source;
        std::unique_ptr<GlMesh> gpu;
        // Its stand-ins for few pixels (MeshShapes::CoarserVersions), finer first, each with
        // the largest radius on screen it is drawn at.
        std::vector<std::pair<float, std::unique_ptr<GlMesh>>> coarser;
    };
    // One disc: centre and the two half-axes it spans, and its colour.
    struct Disc {
        float centre[3];
        float axisU[3];
        float axisV[3];
        float color[4];
    };

    // Whether the first camera clears the whole surface itself.
    static bool CoversSurface(const RenderFrame& frame, int width, int height);
    void DrawCamera(const RenderFrame& frame, size_t index);
    void DrawRenderers(const RenderFrame& frame, size_t index, const Matrix4x4& viewProj, bool transparent);
    void DrawDiscs(const Matrix4x4& viewProj, float softness);
    // One renderer of a pass: its mesh, where it goes in the order, its instance data.
    struct Item {
        const GlMesh* mesh;
        float depth;     // along the camera's view, of the bounds' centre
        int rank;        // opaque: the run order of its mesh
        bool large;      // opaque: drawn after the small ones
        float top;       // opaque: the highest point of its bounds
        uint32_t slot;   // into instances_
    };
    const CachedMesh* MeshFor(const std::shared_ptr<const Mesh>& mesh);
    // Pixels on screen per world unit: at depth 1 in front of a perspective camera, anywhere
    // for an orthographic one.
    static float PixelsPerUnit(const Camera& cam);
    void PruneMeshes();

    Settings settings_;
    std::unique_ptr<GlProgram> lit_;
    std::unique_ptr<GlProgram> disc_;
    // Settings::countFragments: the same shapes, each fragment adding one count; made on the
    // first frame that counts.
    std::unique_ptr<GlProgram> litCount_, discCount_;
    int litCountViewProj_ = -1, discCountViewProj_ = -1;
    // Opaque surfaces write their colour; see-through ones blend (counting: every pass adds).
    void SetBlending(bool blend) const;
    int litViewProj_ = -1, litAmbient_ = -1, litLightDir_ = -1, litLightColor_ = -1;
    unsigned litInstanceVbo_ = 0;
    size_t litInstanceCapacity_ = 0;  // instances the lit instance buffer holds
    std::vector<Item> items_;         // per pass, reused
    std::vector<float> instances_;    // per pass, reused
    std::vector<float> sorted_;       // instances_ in drawing order
    std::vector<const GlMesh*> rankOf_;
    int discViewProj_ = -1, discSoftness_ = -1;
    unsigned discVao_ = 0, cornerVbo_ = 0, instanceVbo_ = 0;
    size_t instanceCapacity_ = 0;  // discs the instance buffer holds

    std::unordered_map<const Mesh*, CachedMesh> meshes_;
    std::vector<Disc> discs_;  // per pass, reused
    Vector3 lightDir_{0, 1, 0};
    Color lightColor_{0, 0, 0, 1};
    OverlayPass* overlay_ = nullptr;
    Stats stats_;
    int frames_ = 0;
};

}  // namespace pb
