#include "platform/render/MeshRenderer.h"

#include "platform/assets/Registry.h"
#include "platform/core/Transform.h"
#include "platform/render/RenderSystem.h"

namespace pb {

REGISTER_COMPONENT(MeshRenderer, FIELD(mesh), FIELD(sharedMaterials));

Bounds MeshRenderer::bounds() const {
    const Transform& t = transform();
    // Recomputed only when the placement (also through a parent) or the mesh changed.
    if (!boundsValid_ || boundsVersion_ != t.worldVersion() || boundsMesh_ != mesh.get()) {
        Bounds local = mesh ? mesh->bounds() : Bounds{};
        worldBounds_ = TransformBounds(t.localToWorldMatrix(), local);
        boundsVersion_ = t.worldVersion();
        boundsMesh_ = mesh.get();
        boundsValid_ = true;
    }
    return worldBounds_;
}

bool MeshRenderer::isVisible() const {
    if (!watched_) {
        watched_ = true;
        if (RenderSystem* rs = RenderSystem::Find()) rs->Watch(const_cast<MeshRenderer&>(*this));
    }
    return visible_;
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (sharedMaterials.empty())
        sharedMaterials.push_back(std::move(m));
    else
        sharedMaterials.front() = std::move(m);
}

Material& MeshRenderer::OwnSlot(size_t slot) {
    if (sharedMaterials.size() <= slot) sharedMaterials.resize(slot + 1);
    if (ownCopies_.size() < sharedMaterials.size()) ownCopies_.resize(sharedMaterials.size());
    std::shared_ptr<Material>& m = sharedMaterials[slot];
    // The copy made earlier is still in place: keep using it. Anything else in the slot
    // (a shared material, one handed over by a clone, a newly assigned one) gets copied.
    if (!m || m != ownCopies_[slot].lock()) {
        m = Material::Instantiate(m.get());
        ownCopies_[slot] = m;
    }
    return *m;
}

Material& MeshRenderer::material() { return OwnSlot(0); }

const std::vector<std::shared_ptr<Material>>& MeshRenderer::materials() {
    if (sharedMaterials.empty()) OwnSlot(0);
    for (size_t i = 0; i < sharedMaterials.size(); ++i) OwnSlot(i);
    return sharedMaterials;
}

void MeshRenderer::OnEnable() { RenderSystem::Get().AddRenderer(*this); }

void MeshRenderer::OnDisable() {
    if (RenderSystem* rs = RenderSystem::Find()) rs->RemoveRenderer(*this);
    visible_ = false;
    cameraMask_ = 0;
}

}  // namespace pb
