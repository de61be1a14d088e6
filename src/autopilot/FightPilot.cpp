#include "autopilot/FightPilot.h"

#include "autopilot/ScreenTap.h"
#include "camera/CameraController.h"
#include "damage/HPController.h"
#include "enemies/EnemiesSpawner.h"
#include "enemies/EnemyController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "player/PlayerAttack.h"
#include "player/PlayerController.h"
#include "progress/SceneController.h"
#include "progress/SystemData.h"
#include "ui/FightGameLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pb {

namespace {
// How far a held finger wobbles to either side, in units of the joystick's canvas (a pixel
// on the 540 x 960 window).
constexpr float kWobbleUnits = 2;

Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }
}  // namespace

FightPilot::FightPilot(std::mt19937& rng, Finger& stick, Finger& tapper) : rng(rng), stick(stick), tapper(tapper) {
    std::uniform_real_distribution<float> chance(0.0f, 1.0f);
    std::uniform_real_distribution<float> when(boostEarliest, boostLatest);
    for (BoostPlan& b : boosts) {
        b.wanted = chance(rng) < boostChance;
        b.at = when(rng);
    }
}

void FightPilot::CollectBots(const PlayerController& pc) {
    std::vector<Transform*>& out = bots;
    out.clear();
    if (const PlayerAttack* a = pc.playerAttack.Get()) {
        for (const Ref<Transform>& t : a->enemiesList)
            if (Transform* bot = t.Get()) out.push_back(bot);
    }
    if (out.empty()) {
        if (EnemiesSpawner* spawner = EnemiesSpawner::Instance.Get()) {
            for (const Ref<GameObject>& go : spawner->Enemies())
                if (GameObject* g = go.Get()) out.push_back(&g->transform());
        }
    }
    if (parts.size() < out.size()) parts.resize(out.size());
}

EnemyController* FightPilot::ControllerOf(size_t i) {
    GameObject& go = bots[i]->gameObject();
    BotParts& p = parts[i];
    if (p.object.Get() != &go) p = BotParts{Ref<GameObject>(go), {}, {}};
    if (EnemyController* c = p.controller.Get()) return c;
    EnemyController* c = go.GetComponent<EnemyController>();
    if (c) p.controller = Ref<EnemyController>(*c);
    return c;
}

HPController* FightPilot::HitPointsOf(size_t i) {
    GameObject& go = bots[i]->gameObject();
    BotParts& p = parts[i];
    if (p.object.Get() != &go) p = BotParts{Ref<GameObject>(go), {}, {}};
    // Cached only while the object is active: an inactive one's search finds nothing.
    if (go.activeInHierarchy())
        if (HPController* hp = p.hp.Get()) return hp;
    HPController* hp = go.GetComponentInChildren<HPController>();
    if (hp && &hp->gameObject() == &go) p.hp = Ref<HPController>(*hp);
    return hp;
}

bool FightPilot::IsLiving(size_t i) {
    const GameObject& go = bots[i]->gameObject();
    if (!go.activeInHierarchy() || go.IsPendingDestroy()) return false;
    // A bot without a controller or hit points (placed by hand) counts as living while it
    // is there; one with them while the controller runs and the points last.
    if (const EnemyController* c = ControllerOf(i); c && !c->enabled()) return false;
    if (const HPController* hp = HitPointsOf(i); hp && hp->IsDie()) return false;
    return true;
}

Transform* FightPilot::NearestLiving(const PlayerController& pc) {
    const Vector3 me = pc.transform().position();
    Transform* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < bots.size(); ++i) {
        Transform* bot = bots[i];
        if (!IsLiving(i)) continue;
        const float d = Vector3::Distance(me, bot->position());
        if (d < bestDistance) {
            bestDistance = d;
            best = bot;
        }
    }
    return best;
}

Vector2 FightPilot::StickFor(Vector3 dir) const {
    dir = Flat(dir).normalized();
    // The camera turns stick input into a world move by a turn about the vertical axis;
    // the stick input for a world direction is that direction on the turned axes.
    const CameraController* cam = CameraController::Instance.Get();
    const Vector3 side = cam ? cam->TranslateMoveVector({1, 0, 0}) : Vector3{1, 0, 0};
    const Vector3 up = cam ? cam->TranslateMoveVector({0, 0, 1}) : Vector3{0, 0, 1};
    return {Vector3::Dot(dir, side), Vector3::Dot(dir, up)};
}

void FightPilot::Steer(const PlayerController& pc, Vector3 dir) {
    const Joystick* joy = pc.joystick.Get();
    if (!joy) return;
    if (!stick.IsDown() || !havePressPoint) {
        // The floating joystick shows only after a held press, centred where the finger
        // landed; the drag follows from the next frame on.
        std::optional<Vector2> p = ScreenTap::PointOn(joy->gameObject());
        if (!p) return;
        pressPoint = *p;
        havePressPoint = true;
        stick.Hold(pressPoint);
        return;
    }
    float radius = 100;
    float pixelsPerUnit = 1;
    if (const RectTransform* base = joy->background.Get()) {
        const Rect r = base->GetScreenRect();
        if (r.width > 1) radius = r.width * 0.5f;
        if (const Canvas* canvas = base->RootCanvas()) pixelsPerUnit = canvas->GetScaleFactor();
    }
    // A held finger never keeps perfectly still, and the joystick reads its input only from
    // movement (it starts again from zero when it shows after the hold): the finger wobbles
    // every frame so that every frame delivers a drag. The wobble is measured on the
    // joystick's canvas, like the drag, so it is the same share of the joystick on every
    // screen: a headless run (the reference screen) steers exactly as a drawn one.
    wobble = (wobble > 0 ? -kWobbleUnits : kWobbleUnits) * pixelsPerUnit;
    stick.Hold(pressPoint + StickFor(dir) * (radius * dragRadii) + Vector2{wobble, 0});
}

Vector3 FightPilot::DodgeDirection(const Transform& player, const Transform& bot) const {
    const Vector3 me = player.position();
    const Vector3 toBot = Flat(bot.position() - me).normalized();
    Vector3 side{toBot.z, 0, -toBot.x};
    // Of the two side steps, the one towards the middle of the arena keeps off the walls.
    if (Vector3::Dot(side, Flat(-me)) < 0) side = side * -1.0f;
    return side;
}

void FightPilot::Stop() {
    stick.Lift();
    havePressPoint = false;
}

Button* FightPilot::BoostButton(int which) {
    const SceneController* sc = SceneController::Instance.Get();
    const FightGameLayout* hud = sc ? sc->gameLayout.Get() : nullptr;
    if (!hud) return nullptr;
    switch (which) {
        case kPillow: return hud->pillowSkillBtn.Get();
        case kMove: return hud->moveSkillBtn.Get();
        case kAtkSpeed: return hud->atkSpeedSkillBtn.Get();
        default: return nullptr;
    }
}

int FightPilot::BoostPrice(int which) {
    switch (which) {
        case kMove: return FightGameLayout::moveSpeedPrice;
        case kAtkSpeed: return FightGameLayout::atkSpeedPrice;
        default: return 0;  // the black pillow is free
    }
}

void FightPilot::TapBoosts(float fightSeconds) {
    if (tapper.IsTapping()) return;
    for (int i = 0; i < kBoostCount; ++i) {
        BoostPlan& plan = boosts[static_cast<size_t>(i)];
        if (!plan.wanted || plan.done || fightSeconds < plan.at) continue;
        Button* b = BoostButton(i);
        if (!b || !b->IsInteractable() || SystemData::GetScores() < BoostPrice(i)) continue;
        std::optional<Vector2> p = ScreenTap::PointOn(b->gameObject());
        if (!p) continue;
        tapper.Tap(*p);
        plan.done = true;
        ++boostTaps;
        return;  // one tap at a time
    }
}

void FightPilot::Tick() {
    PlayerController* pc = PlayerController::Instance.Get();
    if (!pc || !PlayerController::GetCanMove() || Time::timeScale() <= 0) {
        Stop();
        return;
    }
    const float now = Time::time();
    if (startTime < 0) startTime = now;
    TapBoosts(now - startTime);

    CollectBots(*pc);
    Transform* bot = NearestLiving(*pc);
    if (!bot) {
        Stop();
        return;
    }
    const Transform& me = pc->transform();

    // A bot close by that has just begun an attack: step aside before its pillow comes.
    inAttack.clear();
    for (size_t i = 0; i < bots.size(); ++i) {
        Transform* b = bots[i];
        EnemyController* c = ControllerOf(i);
        if (!c || !c->enabled() || !c->isInAttack) continue;
        inAttack.emplace_back(c);
        const bool fresh = std::none_of(attacking.begin(), attacking.end(),
                                        [c](const Ref<EnemyController>& r) { return r.Get() == c; });
        const float d = Vector3::Distance(me.position(), b->position());
        if (fresh && d <= dodgeRange && now >= dodgeUntil) {
            dodgeDir = DodgeDirection(me, *b);
            dodgeUntil = now + dodgeTime;
            ++dodges;
        }
    }
    attacking.swap(inAttack);

    if (now < dodgeUntil) {
        Steer(*pc, dodgeDir);
        return;
    }
    const PlayerAttack* a = pc->playerAttack.Get();
    float approach = approachDistance;
    if (a && a->throwAttackDist > 0) approach = std::min(approach, a->throwAttackDist * 0.8f);
    const Vector3 toBot = bot->position() - me.position();
    if (Flat(toBot).magnitude() > approach) {
        Steer(*pc, toBot);
        return;
    }
    if (!a || !a->AttackInMove()) {
        Stop();  // standing still lets the automatic attack fire
        return;
    }
    // The attack fires only while the stick is deflected: circle the bot.
    if (now >= circleTurnAt) {
        circleSide = -circleSide;
        circleTurnAt = now + circleTime;
    }
    const Vector3 t = Flat(toBot).normalized();
    Steer(*pc, Vector3{t.z, 0, -t.x} * circleSide);
}

}  // namespace pb
