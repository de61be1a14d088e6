#pragma once
// sound/Footsteps.h — the steps of a walking figure: one footstep sound every `stride`
// units its object travels over the ground (height changes do not count). A jump of more
// than `maxStep` in one frame is a placement, not a walk, and makes no sound.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace pb {

class Footsteps : public Behaviour {
public:
    // Designer-set.
    float stride = 0.85f;
    float maxStep = 1.5f;
    float volume = 0.6f;

    // Steps sounded so far.
    int Steps() const { return steps; }

protected:
    void OnStart() override;
    void Update() override;

private:
    Vector3 last{};
    float walked = 0;
    int steps = 0;
};

}  // namespace pb
