/*
 * Registers the light's data fields and keeps the light listed with the RenderSystem while
 * enabled; with no system found, disabling does nothing.
 */
#include "platform/render/Light.h"

#include "platform/assets/Registry.h"
#include "platform/render/RenderSystem.h"

namespace pb {

REGISTER_ENUM(LightType, Directional, Point);
REGISTER_COMPONENT(Light, FIELD(lightType), FIELD(color), FIELD(intensity), FIELD(range));

void Light::OnEnable() { RenderSystem::Get().AddLight(*this); }

void Light::OnDisable() {
    if (RenderSystem* rs = RenderSystem::Find()) rs->RemoveLight(*this);
}

}  // namespace pb
