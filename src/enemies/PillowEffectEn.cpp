#include "enemies/PillowEffectEn.h"

#include "platform/assets/Assets.h"
#include "platform/assets/Registry.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/render/ParticleSystem.h"

namespace pb {

PillowEffectEn::PillowEffectEn() { audioSource.SetFieldName("PillowEffectEn.audioSource"); }

void PillowEffectEn::OnStart() {
    particle.clear();
    for (ParticleSystem* p : gameObject().GetComponentsInChildren<ParticleSystem>(true)) particle.emplace_back(p);
    audioSource = GetComponent<AudioSource>();
    for (const Ref<ParticleSystem>& p : particle) {
        ParticleSystem& effect = *p;
        if (&effect.gameObject() == &gameObject()) {
            // An effect on the pillow itself: switching its object off would end the
            // flight, so only the effect goes off.
            effect.Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
            effect.SetEnabled(false);
        } else {
            effect.gameObject().SetActive(false);
        }
    }
    // The throw pillow first becomes active when it is launched: the protection covers
    // its wind-up in the hand.
    despawnProtectTime += Time::Now();
}

void PillowEffectEn::OnCollisionEnter(Collision& collision) {
    if (despawnProtectTime < Time::Now() && collision.gameObject &&
        collision.gameObject->layer == Assets::LayerIndex("City"))
        RunScaleDown();
}

void PillowEffectEn::OnTriggerEnter(Collider& other) {
    // Every entry into a combatant of the other side sounds, also one that the
    // damage-once rule refuses.
    const GameObject& self = gameObject();
    const GameObject& hit = other.gameObject();
    if ((self.CompareTag("PillowPl") && hit.CompareTag("Enemy")) ||
        (self.CompareTag("PillowEn") && hit.CompareTag("Player")))
        audioSource->Play();
}

void PillowEffectEn::RunScaleDown() {
    if (startedScaleDown) return;
    if constexpr (useParcticles) {
        for (const Ref<ParticleSystem>& p : particle) {
            if (ParticleSystem* effect = p.Get()) {
                effect->gameObject().SetActive(true);
                effect->SetEnabled(true);
                effect->Play();
            }
        }
    }
    StartRoutine(ScaleDown());
}

Routine PillowEffectEn::ScaleDown() {
    startedScaleDown = true;
    const Vector3 start = transform().localScale();
    const Vector3 end = Vector3::zero();
    float t = 0;
    for (;;) {
        t += Time::deltaTime();
        transform().SetLocalScale(Vector3::Lerp(start, end, t));
        co_await NextFrame();
        if (t >= 1) break;
    }
    Object::Destroy(gameObject());
}

REGISTER_COMPONENT(PillowEffectEn);

}  // namespace pb
