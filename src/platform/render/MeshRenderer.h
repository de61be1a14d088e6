#pragma once
// Draws a mesh with a list of materials (one per sub-mesh; the built-in shapes have one).
//
//   { "type": "MeshRenderer", "mesh": "cube", "sharedMaterials": ["Pillow"] }
//
// `sharedMaterials` holds shared instances: changing `sharedMaterial()->color` recolours
// every renderer that uses that material. `material()` instead gives this renderer a
// private copy on first use (and keeps returning it), so its colour changes alone.
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace pb {

class MeshRenderer final : public Renderer {
public:
    MeshRenderer() { ++existing_; }
    ~MeshRenderer() override { --existing_; }
    // Mesh renderers that exist, enabled or not (the render system sizes its lists by it).
    static size_t Existing() { return existing_; }

    // Designer-set.
    std::shared_ptr<const Mesh> mesh;                       // built-in shape or mesh asset
    std::vector<std::shared_ptr<Material>> sharedMaterials;

    // World bounds of the mesh's local bounds; a renderer without a mesh has a zero-size
    // box at its position and is never visible.
    Bounds bounds() const override;
    bool isVisible() const override;
    // Bit i: seen by camera i of the last frame's drawing order (see RenderFrame).
    uint32_t visibleCameraMask() const { return cameraMask_; }

    // The first material as shared (nullptr when there is none).
    Material* sharedMaterial() const { return sharedMaterials.empty() ? nullptr : sharedMaterials.front().get(); }
    void SetSharedMaterial(std::shared_ptr<Material> m);
    // This renderer's own copy of its first material (made from the shared one, or a white
    // material when there is none). Later calls return the same copy, until the slot is
    // given another material.
    Material& material();
    // Own copies of every slot, made as material() makes them.
    const std::vector<std::shared_ptr<Material>>& materials();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderSystem;
    Material& OwnSlot(size_t slot);

    std::vector<std::weak_ptr<Material>> ownCopies_;  // per slot: the private copy this renderer made
    mutable Bounds worldBounds_{};
    mutable const Mesh* boundsMesh_ = nullptr;
    mutable uint32_t boundsVersion_ = 0;
    mutable bool boundsValid_ = false;
    bool visible_ = false;
    mutable bool watched_ = false;  // asked isVisible(): every visibility pass covers it
    uint32_t cameraMask_ = 0;
    int systemIndex_ = -1;   // slot in the render system's list while enabled
    int watchIndex_ = -1;    // slot in its list of watched renderers while enabled and watched
    static inline size_t existing_ = 0;
};

}  // namespace pb
