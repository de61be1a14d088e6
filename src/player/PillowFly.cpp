#include "player/PillowFly.h"

#include "platform/assets/Instantiate.h"
#include "platform/assets/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "player/PillowSwitcher.h"

#include <algorithm>

#include "enemies/EnemiesSpawner.h"

namespace pb {

namespace {
// Impulses of an ordinary throw: along the thrower's facing, a little to its left and up,
// with a spin about world forward.
constexpr float kThrowForward = 20.0f;
constexpr float kThrowLeft = 1.0f;
constexpr float kThrowUp = 1.0f;
constexpr float kThrowTorque = 5.0f;
// The special pillow aims at this height above an enemy's root (its chest, not its feet).
constexpr float kHomingHeight = 1.0f;
// Spin given to the special pillow when it drops.
constexpr float kDropTorque = 5.0f;
// The special pillow's spin pose (Euler degrees of its visual; the yaw is kept).
constexpr float kSpinPoseX = 18.45f;
constexpr float kSpinPoseZ = 72.69f;

bool Lists(const std::vector<Ref<Transform>>& list, const Transform& t) {
    return std::any_of(list.begin(), list.end(), [&](const Ref<Transform>& r) { return r.Get() == &t; });
}
}  // namespace

void PillowFly::SetInst(Color color, bool isSpecialAttack) {
    inst = false;
    IsSpecialAttack = isSpecialAttack;
    // The pillow is still inactive in the hand here.
    if (auto* r = GetComponentInChildren<MeshRenderer>(true)) r->material().color = color;
}

bool PillowFly::CanDamage(const Transform& rootTransform) const {
    // The special pillow hurts only the enemies it still has to visit; an ordinary pillow
    // everybody it has not hurt yet.
    return IsSpecialAttack ? Lists(targets, rootTransform) : !Lists(targets, rootTransform);
}

void PillowFly::AddDamagedTaget(Transform& rootTransform) {
    if (!IsSpecialAttack) {
        targets.emplace_back(rootTransform);
        return;
    }
    auto it = std::find_if(targets.begin(), targets.end(),
                           [&](const Ref<Transform>& r) { return r.Get() == &rootTransform; });
    if (it != targets.end()) targets.erase(it);
}

void PillowFly::OnEnable() {
    if (inst) return;
    rigidbody = GetComponentInChildren<Rigidbody>();
    inst = true;
    if (!IsSpecialAttack) {
        StartRoutine(FlyEn());
        return;
    }
    // The routine's first step copies the pillow for the next throw. It runs before the
    // colliders become triggers, so that the copy keeps the designed solid colliders: the
    // next throw is an ordinary one and has to land on the floor.
    StartRoutine(SpecialFlyEn());
    SetCollidersTrigger(true);
    targets = LivingEnemies();
}

void PillowFly::Update() {
    if (!IsSpecialAttack || !isRun) return;
    if (transform().childCount() == 0) return;
    Transform& visual = *transform().GetChild(0);
    if (!accelerated) {
        accelerateTime += Time::deltaTime() / spinPoseTime;
        Quaternion pose = Quaternion::Euler(kSpinPoseX, visual.localEulerAngles().y, kSpinPoseZ);
        visual.SetLocalRotation(Quaternion::Lerp(visual.localRotation(), pose, accelerateTime));
        if (accelerateTime >= 1.0f) accelerated = true;
    } else {
        visual.Rotate(Vector3::left() * spinStep, Space::Self);
    }
}

GameObject& PillowFly::MakeNextPillow() {
    GameObject& next = Instantiate(gameObject(), transform().parent());
    // Keep the hand pillow's name: a chain of "(Clone)" suffixes over a fight helps nobody.
    next.name = gameObject().name;
    next.SetActive(false);
    return next;
}

void PillowFly::SetCollidersTrigger(bool trigger) {
    for (Collider* c : gameObject().GetComponentsInChildren<Collider>())
        if (c->enabled()) c->SetTrigger(trigger);
}

std::vector<Ref<Transform>> PillowFly::LivingEnemies() const {
    if (livingEnemiesSource) return livingEnemiesSource();
    std::vector<Ref<Transform>> out;
    for (auto&& enemy : EnemiesSpawner::Instance->GetAllAliveEnemies()) out.emplace_back(enemy);
    return out;
}

Routine PillowFly::FlyEn() {
    Ref<GameObject> next = MakeNextPillow();

    // In the hand, following the throw animation.
    float t = launchTime;
    while (t > 0) {
        t -= Time::deltaTime();
        co_await NextFrame();
    }

    transform().SetParent(nullptr, true);
    Rigidbody& body = *rigidbody;
    body.SetKinematic(false);
    body.SetUseGravity(true);
    // The facing at the release counts: the attack keeps turning the thrower to its target.
    const Transform& thrower = *player;
    body.AddForce(thrower.forward() * kThrowForward, ForceMode::Impulse);
    body.AddForce(-thrower.right() * kThrowLeft, ForceMode::Impulse);
    body.AddForce(Vector3::up() * kThrowUp, ForceMode::Impulse);
    body.AddTorque(Vector3::forward() * kThrowTorque, ForceMode::Impulse);

    if (GameObject* g = next.Get()) PillowSwitcher::SetNewThrowPillow(*g);
}

Routine PillowFly::SpecialFlyEn() {
    Ref<GameObject> next = MakeNextPillow();

    co_await WaitSeconds(launchTime);

    if (GameObject* g = next.Get()) PillowSwitcher::SetNewThrowPillow(*g);
    transform().SetParent(nullptr, true);

    // Kinematic, with trigger colliders: it passes through everything, and every hit
    // (booked by the damage intake) takes the enemy off the list and sends the pillow on.
    Ref<Transform> current;
    for (;;) {
        // A target that no longer exists can never be hit: flying on to it would leave
        // the pillow hovering for ever. (A dead enemy still exists and is still visited.)
        targets.erase(std::remove_if(targets.begin(), targets.end(), [](const Ref<Transform>& r) { return !r; }),
                      targets.end());
        if (targets.empty()) break;
        if (!current || !Lists(targets, *current)) current = targets.front();
        Vector3 aim = current->position() + Vector3::up() * kHomingHeight;
        transform().SetPosition(Vector3::MoveTowards(transform().position(), aim, homingStep));
        co_await NextFrame();
    }

    isRun = false;
    Rigidbody& body = *rigidbody;
    body.SetKinematic(false);
    body.SetUseGravity(true);
    body.AddTorque(Vector3::up() * kDropTorque, ForceMode::Impulse);
    SetCollidersTrigger(false);
}

REGISTER_COMPONENT(PillowFly, FIELD(player));

}  // namespace pb
