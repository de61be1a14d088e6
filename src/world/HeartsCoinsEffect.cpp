/*
 * Launches and parks one piece by switching its rigidbody between free flight and kinematic rest.
 * SetEn stores the orientation and the parent that SetDis puts back, so SetDis relies on an
 * earlier SetEn.
 */
#include "world/HeartsCoinsEffect.h"

#include "platform/assets/Registry.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"

namespace pb {

void HeartsCoinsEffect::OnCreate() {
    rigidbody = GetComponent<Rigidbody>();
    audioSource = GetComponent<AudioSource>();
}

void HeartsCoinsEffect::SetEn() {
    angle = transform().eulerAngles();
    // Stored before detaching, since the transform no longer knows its parent afterwards.
    par = transform().parent();
    transform().SetParent(nullptr, true);
    Rigidbody& body = *rigidbody;
    body.SetKinematic(false);
    body.SetUseGravity(true);
    body.AddForce(Vector3::up() * upImpulse, ForceMode::Impulse);
    const float x = Random::Range(-sideImpulse, sideImpulse);
    const float z = Random::Range(-sideImpulse, sideImpulse);
    // The axes are drawn separately, so the sideways push can reach about 9.9 on the diagonal (7
    // on both).
    body.AddForce({x, 0, z}, ForceMode::Impulse);
    StartRoutine(SoundDelay());
}

void HeartsCoinsEffect::SetDis() {
    Rigidbody& body = *rigidbody;
    body.SetUseGravity(false);
    body.SetKinematic(true);
    transform().SetEulerAngles(angle);
    // Without a parent the local position is the world position: the piece is put on its
    // parent's origin, whatever local position it had in the template.
    Transform* parent = par.Get();
    if (!parent) return;
    transform().SetLocalPosition(parent->position());
    // Keeping the world position here turns the parent's own position, just set, into the local
    // origin.
    transform().SetParent(parent, true);
}

Routine HeartsCoinsEffect::SoundDelay() {
    float r = Random::Range(0.0f, maxClinkDelay);
    while (r > 0) {
        r -= Time::deltaTime();
        co_await NextFrame();
    }
    // The integer range leaves out its upper bound, so the draw is 0 or 1.
    if (Random::Range(0, 2) == 1) audioSource->Play();
}

REGISTER_COMPONENT(HeartsCoinsEffect);

}  // namespace pb
