/*
 * Sums the ground distance moved per frame and sounds a step when it reaches a stride.
 */
#include "sound/Footsteps.h"

#include "platform/assets/Registry.h"
#include "platform/core/Transform.h"
#include "sound/SoundBoard.h"

namespace pb {

REGISTER_COMPONENT(Footsteps, FIELD(stride), FIELD(maxStep), FIELD(volume));

void Footsteps::OnStart() { last = transform().position(); }

void Footsteps::Update() {
    const Vector3 now = transform().position();
    Vector3 d = now - last;
    d.y = 0;
    // Moved on before the jump test, so walking after a placement is measured from the new spot.
    last = now;
    const float moved = d.magnitude();
    if (moved > maxStep) return;
    walked += moved;
    if (stride <= 0 || walked < stride) return;
    // Removes whole strides and keeps the rest: at stride 0.85, 1.9 leaves 0.2 and makes one
    // sound.
    walked -= stride * static_cast<float>(static_cast<int>(walked / stride));
    ++steps;
    SoundBoard::Play(SoundBoard::Sound::Footstep, volume);
}

}  // namespace pb
