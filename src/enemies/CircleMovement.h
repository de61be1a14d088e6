#pragma once
// enemies/CircleMovement.h — moves an emoji of a bot's emoji display on a horizontal
// circle around its parent and keeps it facing the main camera. The display hands the
// angle from the emoji it hides to the one it shows, so the circling goes on smoothly.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace pb {

class CircleMovement : public Behaviour {
public:
    // Designer-set.
    float radius = 0;  // of the circle around the parent
    float speed = 0;   // radians of circling per second of scaled time

    // Scaled seconds of circling so far (the circle's angle is angle * speed).
    void SetAngle(float a) { angle = a; }
    float GetAngle() const { return angle; }

protected:
    void OnStart() override;
    void Update() override;

private:
    Ref<Transform> cam;
    float angle = 0;
};

}  // namespace pb
