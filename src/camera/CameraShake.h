#pragma once
// camera/CameraShake.h — a short shake of the main camera's picture when the player lands
// a hit. Drawing only: the shake moves the drawn picture (Camera::drawShift), never the
// camera itself, so what the camera sees for the game (which bots are on screen, the
// follow and kill-zoom smoothing) is the same with or without it. It runs on real time,
// so the kill's slow motion does not stretch it, and it draws no random numbers.
#include "platform/core/Component.h"

namespace pb {

class CameraShake : public Behaviour {
public:
    static constexpr float kDuration = 0.18f;  // real seconds
    static constexpr float kAmplitude = 0.07f; // world units at the start, fading to 0

    // Shakes the main camera, if there is one (it gets this component on first use).
    static void Shake(float strength = 1.0f);

    // How far the picture is moved now.
    float Offset() const;

protected:
    void LateUpdate() override;
    void OnDisable() override;

private:
    float left = 0;       // real seconds of shaking to go
    float strength = 0;
    float phase = 0;
};

}  // namespace pb
