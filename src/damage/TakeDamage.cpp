#include "damage/TakeDamage.h"

#include "damage/HPController.h"
#include "platform/ui/Image.h"  // before EmojeSwitcher.h, whose inline Hpbar() needs it
#include "enemies/EmojeSwitcher.h"
#include "enemies/EnemyController.h"
#include "platform/animation/Animator.h"
#include "platform/assets/Assets.h"
#include "platform/assets/Registry.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "player/PillowBit.h"
#include "player/PillowFly.h"
#include "progress/GameMath.h"
#include "progress/SystemData.h"
#include "world/EffectActivator.h"
#include "world/PoolManager.h"

#include <cmath>

#include "enemies/PillowEnemyFly.h"

namespace pb {

namespace {
// Combatants that exist: intakes that ran OnCreate and not OnDestroy.
size_t gCombatants = 0;

// Every melee pillow, and every thrown pillow of the player, books each combatant it hurts:
// it gets room for all that exist, taken here (a frame that makes a combatant) rather than by
// the hit that reaches a crowd. The room doubles when outgrown, so the scenes are searched
// only a few times; pillows made later take the room when they are made.
void GrowPillowRoom() {
    if (gCombatants <= PillowBit::targetRoom) return;
    PillowBit::targetRoom = 2 * gCombatants;
    Engine& e = Engine::Get();
    for (Scene* scene : {&e.ActiveScene(), &e.PersistentScene()})
        for (GameObject* root : scene->roots()) {
            for (PillowBit* bit : root->GetComponentsInChildren<PillowBit>(true)) bit->targets.reserve(PillowBit::targetRoom);
            for (PillowFly* fly : root->GetComponentsInChildren<PillowFly>(true)) fly->targets.reserve(PillowBit::targetRoom);
        }
}
}  // namespace

float TakeDamage::StunTime(int totalLvl) {
    const float k = static_cast<float>(Mathf::Clamp(totalLvl - 1, 0, stunLevels)) / static_cast<float>(stunLevels);
    return Mathf::Lerp(maxStunTime, 0.0f, k);
}

void TakeDamage::OnCreate() {
    hPController = GetComponent<HPController>();
    if (EffectActivator* effect = effectActivator.Get()) Object::Destroy(effect->gameObject());
    // The player's starting hit points: the designer-set base plus the Hp skill's bonus.
    // This runs before the hit points' first frame reads them.
    if (isPlayer) hPController->hpCount = GameMath::GetPlayerHp(hPController->hpCount);
    ++gCombatants;
    GrowPillowRoom();
}

void TakeDamage::OnDestroy() {
    if (gCombatants > 0) --gCombatants;
}

void TakeDamage::OnTriggerEnter(Collider& other) {
    // Only the other side's pillows hurt: enemy pillows the player, player pillows a bot.
    if (!other.gameObject().CompareTag(isPlayer ? "PillowEn" : "PillowPl")) return;

    PillowFly* fly = other.GetComponentInParent<PillowFly>();
    PillowEnemyFly* enemyFly = other.GetComponentInParent<PillowEnemyFly>();
    PillowBit* bit = other.GetComponent<PillowBit>();
    Transform& key = animator->transform();

    // The damage-once rule, asked of the first pillow kind found. A tagged collider with
    // none of them is not booked.
    if (fly) {
        if (!fly->CanDamage(key)) return;
        fly->AddDamagedTaget(key);
    }
    else if (enemyFly) {
        if (!enemyFly->CanDamage(key)) return;
        enemyFly->AddDamagedTaget(key);
    }
    else if (bit) {
        if (!bit->CanDamage(key)) return;
        bit->AddDamagedTaget(key);
    }

    int damage = 1;
    if (fly && fly->IsSpecialAttack) {
        // The special pillow has just struck this target off its list; booking it again
        // changes nothing, and it hits double.
        fly->AddDamagedTaget(key);
        damage = 2;
    }

    // A new hit restarts a running reaction.
    if (takeDmg) StopTakeDmgAnim(true);
    takeDmg = true;

    if (!isPlayer) {
        hPController->EmojeSwitcher().SetEmoje(2);
        // The coin burst is decoration: a scene without a pool still takes the hit.
        if (PoolManager* pool = PoolManager::Instance.Get())
            pool->RunCoinsEffect(transform().position(), transform().rotation());
    }

    Animator& anim = *animator;
    anim.SetTrigger("Damage");
    anim.ResetTrigger("Attack");
    anim.ResetTrigger("Throw");

    // A killing hit runs the whole death sequence inside this call.
    hPController->TakeDamage(damage);

    StartRoutine(TakeDmg(Ref<Transform>(other.transform())));
    if (ParticleSystem* effect = hit.Get()) effect->Play();
}

void TakeDamage::StopTakeDmgAnim(bool stopRoutines) {
    if (stopRoutines) StopAllRoutines();
    takeDmg = false;
    if (!isPlayer) {
        NavMeshAgent& agent = *navMesh;
        agent.SetEnabled(true);
        agent.SetIsStopped(false);
        Rigidbody& body = *rigidbody;
        body.isKinematic = true;
        body.useGravity = false;
    }
}

Routine TakeDamage::TakeDmg(Ref<Transform> t) {
    Vector3 knockPoint{};
    if (!isPlayer && hPController->IsDie()) {
        // The killing hit: the bot stops, and its colliders leave the fight's layers.
        if (navMesh->enabled()) navMesh->SetIsStopped(true);
        const int effects = Assets::LayerIndex("Effects");
        for (Collider* c : rigidbody->gameObject().GetComponentsInChildren<Collider>())
            c->gameObject().layer = effects;
    } else {
        if (!isPlayer && navMesh->enabled()) navMesh->SetIsStopped(true);
        // 5 units from the combatant, opposite to the pillow's facing, at a fixed height.
        const float yaw = t->eulerAngles().y * Mathf::Deg2Rad;
        const Vector3 p = animator->transform().position();
        knockPoint = Vector3(p.x - knockDistance * std::sin(yaw), knockHeight, p.z - knockDistance * std::cos(yaw));
    }

    float remaining = reactionTime;
    if (!isPlayer) {
        StartRoutine(RecoilAfterDamage());
        remaining = StunTime(SystemData::GetTotalLvl());
    }

    while (true) {
        if (remaining <= 0) {
            StopTakeDmgAnim(false);
            co_return;
        }
        if (isPlayer && remaining > knockMoveUntil) {
            Transform& body = animator->transform();
            body.SetPosition(Vector3::MoveTowards(body.position(), knockPoint, knockSpeed * Time::deltaTime()));
        }
        // The player's reaction runs at twice the scaled time: 0.7 s in all.
        remaining -= isPlayer ? 2 * Time::deltaTime() : Time::deltaTime();
        co_await NextFrame();
    }
}

Routine TakeDamage::RecoilAfterDamage() {
    NavMeshAgent& agent = *navMesh;
    Ref<NavMeshAgent> agentRef = agent;
    EnemyController& controller = *agent.GetComponent<EnemyController>();
    const Vector3 direction = (agent.transform().position() - controller.player->transform().position()).normalized();
    float elapsed = 0;
    do {
        elapsed += Time::deltaTime();
        agentRef->Warp(agentRef->transform().position() + direction * (recoilSpeed * Time::deltaTime()));
        co_await NextFrame();
    } while (elapsed < recoilTime);
}

REGISTER_COMPONENT(TakeDamage, FIELD(animator), FIELD(isPlayer), FIELD(rigidbody), FIELD(navMesh), FIELD(hit),
                   FIELD(effectActivator));

}  // namespace pb
