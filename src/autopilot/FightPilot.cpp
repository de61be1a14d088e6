#include "autopilot/FightPilot.h"

#include "autopilot/PilotRandom.h"
#include "autopilot/ScreenTap.h"
#include "autopilot/StickGrip.h"
#include "camera/CameraController.h"
#include "damage/HPController.h"
#include "enemies/EnemiesSpawner.h"
#include "enemies/EnemyController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/navigation/NavMesh.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Button.h"
#include "platform/ui/Joystick.h"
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
Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }

// The floor check: a ray down through a point this far ahead of the player, from above the
// arena's walls, must meet a solid collider before it has passed this far below the feet.
constexpr float kLookAhead = 1.2f;
constexpr float kShoulder = 0.45f;  // a little more than the player's radius
constexpr float kRayStart = 2.5f;
// Floor this far below the feet is still floor: a player pushed up onto a parapet or a box
// (1 high and more) steps down from it instead of walking along its top for good.
constexpr float kDropDepth = 1.6f;
// Turns tried, nearest first, when the wanted way drops off the floor (degrees).
constexpr float kTurns[] = {30, -30, 60, -60, 90, -90, 120, -120, 150, -150, 180};

Vector3 TurnedAboutY(Vector3 v, float degrees) {
    const float r = degrees * Mathf::Deg2Rad;
    const float c = std::cos(r), s = std::sin(r);
    return {v.x * c + v.z * s, 0, -v.x * s + v.z * c};
}
}  // namespace

FightPilot::FightPilot(std::mt19937& random, Finger& stickFinger, Finger& tapFinger)
    : stick(stickFinger), tapper(&tapFinger) {
    for (BoostPlan& b : boosts) {
        b.wanted = pilot::Uniform(random, 0.0f, 1.0f) < boostChance;
        b.at = pilot::Uniform(random, boostEarliest, boostLatest);
    }
}

FightPilot::FightPilot(Finger& stickFinger) : stick(stickFinger) {}

void FightPilot::CollectBots(const PlayerAttack* attack) {
    std::vector<Transform*>& out = bots;
    out.clear();
    if (attack) {
        for (const Ref<Transform>& t : attack->enemiesList)
            if (Transform* bot = t.Get()) out.push_back(bot);
    }
    if (out.empty()) {
        if (EnemiesSpawner* spawner = EnemiesSpawner::Instance.Get()) {
            for (const Ref<GameObject>& go : spawner->Enemies())
                if (GameObject* g = go.Get()) out.push_back(&g->transform());
        }
    }
    if (parts.size() < out.size()) parts.resize(out.size());
    if (controllers.capacity() < out.size()) controllers.reserve(out.size());
    // Room for every bot in the lists of attacking bots (swapped each frame), taken when the
    // crowd grows rather than when more bots attack at once than ever before.
    if (inAttack.capacity() < out.size()) inAttack.reserve(out.size());
    if (attacking.capacity() < out.size()) attacking.reserve(out.size());
}

// The three lookups below run for every bot every frame: inline, in the loop of NearestLiving.
inline FightPilot::BotParts& FightPilot::PartsOf(size_t i) {
    GameObject& go = bots[i]->gameObject();
    BotParts& p = parts[i];
    if (p.object.Get() != &go) p = BotParts{Ref<GameObject>(go), {}, {}};
    return p;
}

inline EnemyController* FightPilot::ControllerOf(BotParts& p, GameObject& go) {
    if (EnemyController* c = p.controller.Get()) return c;
    EnemyController* c = go.GetComponent<EnemyController>();
    if (c) p.controller = Ref<EnemyController>(*c);
    return c;
}

inline HPController* FightPilot::HitPointsOf(BotParts& p, GameObject& go) {
    // Cached only while the object is active: an inactive one's search finds nothing.
    if (go.activeInHierarchy())
        if (HPController* hp = p.hp.Get()) return hp;
    HPController* hp = go.GetComponentInChildren<HPController>();
    if (hp && &hp->gameObject() == &go) p.hp = Ref<HPController>(*hp);
    return hp;
}

Transform* FightPilot::NearestLiving(const Transform& player) {
    const Vector3 me = player.position();
    Transform* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    controllers.clear();
    for (size_t i = 0; i < bots.size(); ++i) {
        Transform* bot = bots[i];
        GameObject& go = bot->gameObject();
        BotParts& p = PartsOf(i);
        EnemyController* c = ControllerOf(p, go);
        controllers.push_back(c);
        // Living: active and not going. A bot without a controller or hit points (placed by
        // hand) counts as living while it is there; one with them while the controller runs
        // and the points last.
        if (!go.activeInHierarchy() || go.IsPendingDestroy()) continue;
        if (c && !c->enabled()) continue;
        if (const HPController* hp = HitPointsOf(p, go); hp && hp->IsDie()) continue;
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

void FightPilot::Steer(const Joystick* joystick, Vector3 dir) {
    if (!joystick && !pressPoint) return;
    if (!grip.Ready(stick)) {
        grip.Press(stick, pressPoint ? pressPoint : ScreenTap::PointOn(joystick->gameObject()));
        return;
    }
    const StickScale scale = ScaleOf(joystick);
    const float drag = dragPixels > 0 ? dragPixels : scale.radius * dragRadii;
    // The wobble is measured on the joystick's canvas, like the drag, so it is the same
    // share of the joystick on every screen: a headless run (the reference screen) steers
    // exactly as a drawn one.
    grip.Drag(stick, StickFor(dir) * drag, wobbleUnits * scale.pixelsPerUnit);
}

Vector3 FightPilot::DodgeDirection(const Transform& player, const Transform& bot) const {
    const Vector3 me = player.position();
    const Vector3 toBot = Flat(bot.position() - me).normalized();
    Vector3 side{toBot.z, 0, -toBot.x};
    // Of the two side steps, the one towards the middle of the arena keeps off the walls.
    if (Vector3::Dot(side, Flat(-me)) < 0) side = side * -1.0f;
    return side;
}

bool FightPilot::DropAhead(const Transform& player, Vector3 dir) {
    const Vector3 feet = player.position();
    const Vector3 ahead = Flat(dir).normalized();
    const Vector3 side{ahead.z, 0, -ahead.x};
    // Straight ahead, and half as far ahead at either shoulder: walking along an edge at a
    // slant, the body would go over it before the point ahead does.
    for (const Vector3 probe : {feet + ahead * kLookAhead, feet + ahead * (kLookAhead * 0.5f) + side * kShoulder,
                                feet + ahead * (kLookAhead * 0.5f) - side * kShoulder})
        if (!Physics::Raycast(probe + Vector3{0, kRayStart, 0}, {0, -1, 0}, kRayStart + kDropDepth,
                              Physics::AllLayers, false))
            return true;
    return false;
}

Vector3 FightPilot::KeepOnFloor(const Transform& player, Vector3 dir) {
    dir = Flat(dir);
    if (dir.sqrMagnitude() < 1e-8f || !DropAhead(player, dir)) return dir;
    for (float turn : kTurns) {
        const Vector3 d = TurnedAboutY(dir, turn);
        if (!DropAhead(player, d)) return d;
    }
    return {};
}

Vector3 FightPilot::ApproachDirection(const Transform& player, const Transform& bot) {
    const Vector3 from = player.position();
    const Vector3 to = bot.position();
    NavMeshHit blocked;
    if (!NavMesh::Raycast(from, to, blocked) || !NavMesh::CalculatePath(from, to, route)) return to - from;
    // The first corner of the route that is not where the player already stands.
    for (size_t i = 1; i < route.corners.size(); ++i)
        if (Flat(route.corners[i] - from).magnitude() > 0.4f) return route.corners[i] - from;
    return to - from;
}

Vector3 FightPilot::UnjammedDirection(Vector3 way, float distance, float now) {
    if (now < detourUntil) return detourDir;
    if (jamCheckAt < 0 || now > jamCheckAt + jamTime) {
        // Not approaching until now (or the clock jumped): measure from here.
        jamCheckAt = now + jamTime;
        jamDistance = distance;
        return way;
    }
    if (now < jamCheckAt) return way;
    const bool held = jamDistance - distance < 0.5f;
    jamDistance = distance;
    if (!held) {
        jamCheckAt = now + jamTime;
        return way;
    }
    // Held up again right after a detour: the obstacle is wider, so go on along the same
    // side for twice as long; after the longest detour, try the other side afresh.
    const bool again = now <= detourUntil + jamTime + 0.1f;
    if (again && detourLength < 4 * detourTime) {
        detourLength *= 2;
    } else {
        detourSide = -detourSide;
        detourLength = detourTime;
    }
    const Vector3 w = Flat(way).normalized();
    detourDir = Vector3{w.z, 0, -w.x} * detourSide;
    detourUntil = now + detourLength;
    jamCheckAt = detourUntil + jamTime;
    ++detours;
    return detourDir;
}

void FightPilot::Stop() {
    grip.Release(stick);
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
    if (!tapper || tapper->IsTapping()) return;
    for (int i = 0; i < kBoostCount; ++i) {
        BoostPlan& plan = boosts[static_cast<size_t>(i)];
        if (!plan.wanted || plan.done || fightSeconds < plan.at) continue;
        Button* b = BoostButton(i);
        if (!b || !b->IsInteractable() || SystemData::GetScores() < BoostPrice(i)) continue;
        std::optional<Vector2> p = ScreenTap::PointOn(b->gameObject());
        if (!p) continue;
        tapper->Tap(*p);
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
    Fight(pc->transform(), pc->playerAttack.Get(), pc->joystick.Get());
}

void FightPilot::WatchAttacks(const Transform& player, float now) {
    inAttack.clear();
    for (size_t i = 0; i < bots.size(); ++i) {
        const Transform* b = bots[i];
        EnemyController* c = controllers[i];
        if (!c || !c->enabled() || !c->isInAttack) continue;
        inAttack.emplace_back(c);
        const bool fresh = std::none_of(attacking.begin(), attacking.end(),
                                        [c](const Ref<EnemyController>& r) { return r.Get() == c; });
        const float d = Vector3::Distance(player.position(), b->position());
        if (fresh && d <= dodgeRange && now >= dodgeUntil) {
            dodgeDir = DodgeDirection(player, *b);
            dodgeUntil = now + dodgeTime;
            ++dodges;
        }
    }
    attacking.swap(inAttack);
}

void FightPilot::Fight(const Transform& player, const PlayerAttack* attack, const Joystick* joystick) {
    CollectBots(attack);
    const Transform* bot = NearestLiving(player);
    if (!bot) {
        Stop();
        return;
    }
    const float now = Time::time();

    // A bot close by that has just begun an attack: step aside before its pillow comes.
    WatchAttacks(player, now);
    if (now < dodgeUntil) {
        jamCheckAt = -1;
        const Vector3 dir = KeepOnFloor(player, dodgeDir);
        if (dir.sqrMagnitude() > 0)
            Steer(joystick, dir);
        else
            Stop();
        return;
    }
    float approach = approachDistance;
    if (attack && attack->throwAttackDist > 0) approach = std::min(approach, attack->throwAttackDist * 0.8f);
    const Vector3 toBot = bot->position() - player.position();
    const float distance = Flat(toBot).magnitude();
    if (distance > approach) {
        const Vector3 dir =
            KeepOnFloor(player, UnjammedDirection(ApproachDirection(player, *bot), distance, now));
        if (dir.sqrMagnitude() > 0)
            Steer(joystick, dir);
        else
            Stop();
        return;
    }
    jamCheckAt = -1;
    if (!attack || !attack->AttackInMove()) {
        Stop();  // standing still lets the automatic attack fire
        return;
    }
    // The attack fires only while the stick is deflected: circle the bot.
    if (now >= circleTurnAt) {
        circleSide = -circleSide;
        circleTurnAt = now + circleTime;
    }
    const Vector3 t = Flat(toBot).normalized();
    Vector3 around = Vector3{t.z, 0, -t.x} * circleSide;
    if (DropAhead(player, around)) {
        // Circling this way leads off the floor: the other way round.
        circleSide = -circleSide;
        circleTurnAt = now + circleTime;
        around = around * -1.0f;
    }
    const Vector3 dir = KeepOnFloor(player, around);
    if (dir.sqrMagnitude() > 0)
        Steer(joystick, dir);
    else
        Stop();
}

}  // namespace pb
