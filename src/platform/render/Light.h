#pragma once
// A light source, for the drawing back end. A directional light shines along its object's
// forward axis from infinitely far away; a point light shines in every direction from its
// object's position and fades out at `range`.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace pb {

enum class LightType { Directional, Point };

class Light final : public Behaviour {
public:
    // Designer-set.
    LightType lightType = LightType::Directional;  // ("type" in data names the component)
    Color color = Color::white();
    float intensity = 1.0f;
    float range = 10.0f;  // point lights

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace pb
