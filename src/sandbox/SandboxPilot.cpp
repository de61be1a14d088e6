#include "sandbox/SandboxPilot.h"

#include "camera/CameraController.h"
#include "damage/HPController.h"
#include "enemies/EnemiesSpawner.h"
#include "enemies/EnemyController.h"
#include "platform/assets/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/InputInjector.h"
#include "player/FloatingJoystick.h"
#include "player/PlayerAttack.h"
#include "player/PlayerController.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pb {

REGISTER_COMPONENT(SandboxPilot, FIELD(player), FIELD(joystick), FIELD(attack), FIELD(stayIdle), FIELD(approachDistance),
                   FIELD(dodgeTime), FIELD(dodgeRange), FIELD(circleTime), FIELD(pressPoint), FIELD(dragPixels));

namespace {
constexpr int kFinger = 0;

Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }
}  // namespace

void SandboxPilot::RefreshBots() {
    EnemiesSpawner* spawner = EnemiesSpawner::Instance.Get();
    if (!spawner) {
        bots.clear();
        return;
    }
    const auto& list = spawner->Enemies();
    bots.resize(list.size());
    // Room for every bot in the lists of attacking bots (swapped each frame), taken when the
    // crowd grows rather than when more bots attack at once than ever before.
    if (inAttack.capacity() < bots.size()) inAttack.reserve(bots.size());
    if (attacking.capacity() < bots.size()) attacking.reserve(bots.size());
    for (size_t i = 0; i < list.size(); ++i) {
        GameObject* go = list[i].Get();
        BotParts& parts = bots[i];
        if (parts.object.Get() == go && go) continue;
        parts.object = go ? Ref<GameObject>(*go) : Ref<GameObject>();
        EnemyController* c = go ? go->GetComponent<EnemyController>() : nullptr;
        HPController* hp = go ? go->GetComponentInChildren<HPController>() : nullptr;
        parts.controller = c ? Ref<EnemyController>(*c) : Ref<EnemyController>();
        parts.hp = hp ? Ref<HPController>(*hp) : Ref<HPController>();
    }
}

EnemyController* SandboxPilot::NearestLivingBot() const {
    const Vector3 me = player->position();
    EnemyController* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (const BotParts& bot : bots) {
        if (!bot.object.Get()) continue;
        EnemyController* c = bot.controller.Get();
        HPController* hp = bot.hp.Get();
        if (!c || !c->enabled() || (hp && hp->IsDie())) continue;
        const float d = Vector3::Distance(me, c->transform().position());
        if (d < bestDistance) {
            bestDistance = d;
            best = c;
        }
    }
    return best;
}

Vector2 SandboxPilot::StickFor(Vector3 dir) const {
    dir = Flat(dir).normalized();
    // The camera turns stick input into a world move by a turn about the vertical axis;
    // the stick input for a world direction is that direction on the turned axes.
    const CameraController* cam = CameraController::Instance.Get();
    const Vector3 side = cam ? cam->TranslateMoveVector({1, 0, 0}) : Vector3{1, 0, 0};
    const Vector3 up = cam ? cam->TranslateMoveVector({0, 0, 1}) : Vector3{0, 0, 1};
    return {Vector3::Dot(dir, side), Vector3::Dot(dir, up)};
}

void SandboxPilot::Steer(Vector3 dir) {
    if (!pressed) {
        // The joystick shows only after a held press; the drag follows from the next frame.
        InputInjector::Press(kFinger, pressPoint);
        pressed = true;
        return;
    }
    InputInjector::Move(kFinger, pressPoint + StickFor(dir) * dragPixels);
}

void SandboxPilot::LetGo() {
    if (!pressed) return;
    InputInjector::Release(kFinger);
    pressed = false;
}

Vector3 SandboxPilot::DodgeDirection(const Transform& bot) const {
    const Vector3 me = player->position();
    const Vector3 toBot = Flat(bot.position() - me).normalized();
    Vector3 side{toBot.z, 0, -toBot.x};
    // Of the two side steps, the one towards the middle of the arena keeps off the walls.
    if (Vector3::Dot(side, Flat(-me)) < 0) side = side * -1.0f;
    return side;
}

void SandboxPilot::Update() {
    if (stayIdle) return;
    RefreshBots();
    EnemyController* bot = NearestLivingBot();
    if (!bot || !PlayerController::GetCanMove()) {
        LetGo();
        return;
    }
    const float now = Time::time();

    // A bot close by that has just begun an attack: step aside before its pillow comes.
    inAttack.clear();
    {
        for (const BotParts& b : bots) {
            EnemyController* c = b.object.Get() ? b.controller.Get() : nullptr;
            if (!c || !c->enabled() || !c->isInAttack) continue;
            inAttack.emplace_back(c);
            const bool fresh = std::none_of(attacking.begin(), attacking.end(),
                                            [c](const Ref<EnemyController>& r) { return r.Get() == c; });
            const float d = Vector3::Distance(player->position(), c->transform().position());
            if (fresh && d <= dodgeRange && now >= dodgeUntil) {
                dodgeDir = DodgeDirection(c->transform());
                dodgeUntil = now + dodgeTime;
                ++dodges;
            }
        }
    }
    attacking.swap(inAttack);

    if (now < dodgeUntil) {
        Steer(dodgeDir);
        return;
    }
    const Vector3 toBot = bot->transform().position() - player->position();
    if (Flat(toBot).magnitude() > approachDistance) {
        Steer(toBot);
        return;
    }
    const PlayerAttack* a = attack.Get();
    if (!a || !a->AttackInMove()) {
        LetGo();  // standing still lets the automatic attack fire
        return;
    }
    // The attack fires only while the stick is deflected: circle the bot.
    if (now >= circleTurnAt) {
        circleSide = -circleSide;
        circleTurnAt = now + circleTime;
    }
    const Vector3 t = Flat(toBot).normalized();
    Steer(Vector3{t.z, 0, -t.x} * circleSide);
}

void SandboxPilot::OnDisable() { LetGo(); }

}  // namespace pb
