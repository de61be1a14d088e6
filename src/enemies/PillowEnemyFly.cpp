#include "enemies/PillowEnemyFly.h"

#include "enemies/PillowEnemySwitcher.h"
#include "platform/assets/Instantiate.h"
#include "platform/assets/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>

namespace pb {

PillowEnemyFly::PillowEnemyFly() {
    player.SetFieldName("PillowEnemyFly.player");
    rigidbody.SetFieldName("PillowEnemyFly.rigidbody");
    // Room for the combatants one throw usually hurts, taken when the pillow is made rather
    // than at its first hit.
    targets.reserve(4);
}

bool PillowEnemyFly::CanDamage(const Transform& rootTransform) const {
    return std::none_of(targets.begin(), targets.end(),
                        [&](const Ref<Transform>& t) { return t.Get() == &rootTransform; });
}

void PillowEnemyFly::AddDamagedTaget(Transform& rootTransform) { targets.emplace_back(rootTransform); }

void PillowEnemyFly::SetInst() { inst = false; }

void PillowEnemyFly::OnEnable() {
    // The copy left in the hand is active for a moment when it is made: it stays inert.
    if (inst) return;
    rigidbody = GetComponentInChildren<Rigidbody>();
    StartRoutine(FlyEn());
    inst = true;
}

Routine PillowEnemyFly::FlyEn() {
    // The next throw pillow: same parent, same local placement, inert (a copy takes only
    // the designer-set data), and hidden at once.
    GameObject& copy = Instantiate(gameObject(), transform().parent());
    // Keep the hand pillow's name: a chain of "(Clone)" suffixes over a fight helps nobody.
    copy.name = gameObject().name;
    copy.SetActive(false);
    Ref<GameObject> newPillow = copy;

    // Wind-up: the pillow stays in the hand, following the throw animation.
    float timeL = windUpTime;
    while (timeL > 0) {
        timeL -= Time::deltaTime();
        co_await NextFrame();
    }

    // Release. The switcher is looked up while the pillow still hangs in its bot's rig.
    if (auto* switcher = GetComponentInParent<PillowEnemySwitcher>())
        if (GameObject* g = newPillow.Get()) switcher->SetNewThrowPillow(*g);
    transform().SetParent(nullptr, true);
    Rigidbody& body = *rigidbody;
    body.SetKinematic(false);
    body.SetUseGravity(true);
    const Transform& thrower = *player;
    body.AddForce(thrower.forward() * forwardImpulse, ForceMode::Impulse);
    body.AddForce(Vector3::up() * upImpulse, ForceMode::Impulse);
    body.AddTorque(Vector3::back() * spinImpulse, ForceMode::Impulse);

    timeL = lifeTime;
    while (timeL > 0) {
        timeL -= Time::deltaTime();
        co_await NextFrame();
    }
    Object::Destroy(gameObject());
}

REGISTER_COMPONENT(PillowEnemyFly, FIELD(player), METHOD(SetInst));

}  // namespace pb
