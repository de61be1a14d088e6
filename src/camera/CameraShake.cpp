/*
 * Shake restarts a timer on the main camera's component, adding it if missing; LateUpdate turns
 * the time left into a fading two-sine shift of the drawn picture and counts down.
 */
#include "camera/CameraShake.h"

#include "platform/assets/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

namespace pb {

REGISTER_COMPONENT(CameraShake);

void CameraShake::Shake(float s) {
    Camera* cam = Camera::main();
    if (!cam) return;
    CameraShake* shake = cam->gameObject().GetComponent<CameraShake>();
    if (!shake) shake = &cam->gameObject().AddComponent<CameraShake>();
    shake->left = kDuration;
    shake->strength = std::max(shake->strength * (shake->left / kDuration), s);
}

// Fades linearly: at strength 1 with 0.09 s left, 0.07 * 0.5 = 0.035 units.
float CameraShake::Offset() const { return left > 0 ? kAmplitude * strength * (left / kDuration) : 0.0f; }

void CameraShake::LateUpdate() {
    Camera* cam = gameObject().GetComponent<Camera>();
    if (!cam) return;
    // The frame that runs the timer out still draws a shift, so the next one clears it here.
    if (left <= 0) {
        cam->drawShift = {0, 0, 0};
        return;
    }
    // Two quick wobbles out of step, fading out.
    phase += Time::unscaledDeltaTime();
    const float a = Offset();
    cam->drawShift = {a * std::sin(phase * 83.0f), a * std::cos(phase * 67.0f) * 0.7f, 0};
    left -= Time::unscaledDeltaTime();
    if (left <= 0) strength = 0;
}

// No LateUpdate follows to clear the shift.
void CameraShake::OnDisable() {
    left = 0;
    if (Camera* cam = gameObject().GetComponent<Camera>()) cam->drawShift = {0, 0, 0};
}

}  // namespace pb
