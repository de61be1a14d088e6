/*
 * Derives a ground disc from the object's height over a fixed plane and lists it with the render
 * system while enabled. Presence scales both radius and opacity.
 */
#include "platform/render/BlobShadow.h"

#include "platform/assets/Registry.h"
#include "platform/core/Transform.h"
#include "platform/render/RenderSystem.h"

namespace pb {

REGISTER_COMPONENT(BlobShadow, FIELD(radius), FIELD(opacity), FIELD(groundHeight), FIELD(fadeHeight));

Vector3 BlobShadow::GroundCentre() const {
    Vector3 p = transform().position();
    return {p.x, groundHeight, p.z};
}

float BlobShadow::Presence() const {
    const float height = transform().position().y - groundHeight;
    if (height < -Mathf::Max(radius, 0.0f)) return 0.0f;  // sunk through the floor
    // Without a fade height the disc is all or nothing, which also avoids dividing by zero below.
    if (fadeHeight <= 0) return height <= 0 ? 1.0f : 0.0f;
    return Mathf::Clamp01(1.0f - Mathf::Max(height, 0.0f) / fadeHeight);
}

float BlobShadow::CurrentRadius() const {
    // Half the size at the fade height: the disc shrinks as it fades.
    const float p = Presence();
    // At height 1 with fade height 4, presence is 0.75, so radius 0.6 becomes 0.525.
    return p > 0 ? Mathf::Max(radius, 0.0f) * (0.5f + 0.5f * p) : 0.0f;
}

float BlobShadow::CurrentOpacity() const { return Mathf::Clamp01(opacity) * Presence(); }

void BlobShadow::OnEnable() { RenderSystem::Get().AddBlobShadow(*this); }

void BlobShadow::OnDisable() {
    if (RenderSystem* rs = RenderSystem::Find()) rs->RemoveBlobShadow(*this);
}

}  // namespace pb
