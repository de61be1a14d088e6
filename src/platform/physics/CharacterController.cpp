#include "platform/physics/CharacterController.h"

#include "platform/assets/Registry.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastHit.h"

#include <algorithm>
#include <cmath>

namespace pb {

namespace {

constexpr int kSlideIterations = 4;
constexpr int kDropIterations = 3;
constexpr int kDepenetrationIterations = 4;

// Moves `pos` along the unit direction `dir` by up to `dist`, stopping `skin` short of the
// first surface met; true when a surface is within `skin` of where it stopped.
bool SweepStep(PhysicsWorld& w, const CharacterController& cc, Vector3& pos, Vector3 dir, float dist, float skin,
               CapsuleSweepHit& hit) {
    if (w.SweepCharacter(cc, pos, dir * (dist + skin), hit)) {
        float travel = Mathf::Clamp(hit.distance - skin, 0.0f, dist);
        pos += dir * travel;
        return true;
    }
    pos += dir * dist;
    return false;
}

// Layers a character on `layer` stops at, as a layer mask.
int BlockingLayers(const PhysicsWorld& w, int layer) {
    int mask = 0;
    for (int i = 0; i < 32; ++i)
        if (w.LayersCollide(layer, i)) mask |= static_cast<int>(1u << i);
    return mask;
}

}  // namespace

float CharacterController::WorldRadius() const {
    Vector3 s = transform().lossyScale();
    return std::fabs(radius) * std::max(std::fabs(s.x), std::fabs(s.z));
}

float CharacterController::WorldHeight() const {
    return std::max(std::fabs(height * transform().lossyScale().y), 2.0f * WorldRadius());
}

Vector3 CharacterController::WorldCenter() const { return transform().TransformPoint(center); }

bool CharacterController::IsWalkable(Vector3 normal) const {
    return normal.y >= std::cos(Mathf::Clamp(slopeLimit, 0.0f, 90.0f) * Mathf::Deg2Rad) - 1e-4f;
}

Vector3 CharacterController::Slide(Vector3 pos, Vector3 motion, int iterations, bool horizontalPass, float stepTop,
                                   CollisionFlags& flags, bool& grounded) const {
    PhysicsWorld& w = PhysicsWorld::Get();
    const float skin = std::max(skinWidth, 1e-3f);
    Vector3 remaining = motion;
    for (int i = 0; i < iterations; ++i) {
        float dist = remaining.magnitude();
        if (dist < 1e-5f) break;
        Vector3 dir = remaining / dist;
        Vector3 before = pos;
        CapsuleSweepHit hit;
        if (!SweepStep(w, *this, pos, dir, dist, skin, hit)) break;
        remaining = dir * std::max(0.0f, dist - Vector3::Distance(pos, before));
        Vector3 n = hit.normal;
        if (horizontalPass) {
            // Walls (and anything met sideways) block; sliding never climbs: height is
            // gained only by the step up and by walkable ground under the drop.
            flags = flags | CollisionFlags::Sides;
            Vector3 flat = Vector3{n.x, 0, n.z}.normalized();
            if (flat == Vector3::zero()) break;
            remaining -= flat * Vector3::Dot(remaining, flat);
            remaining.y = 0;
            if (Vector3::Dot(remaining, motion) <= 0) break;
            continue;
        }
        // Dropping: walkable ground stops it. So does the rim of a ledge no higher than a
        // step above where the move started, when the surface just beside the touch point
        // is walkable (the capsule rests on the edge and walks on up next time).
        bool ground = IsWalkable(n);
        if (!ground && n.y > 0.05f && hit.point.y <= stepTop) {
            Vector3 side = Vector3{hit.point.x - pos.x, 0, hit.point.z - pos.z}.normalized();
            Vector3 origin = hit.point + side * 0.02f + Vector3::up() * 0.05f;
            RaycastHit below;
            if (w.Raycast(origin, Vector3::down(), 0.1f, BlockingLayers(w, gameObject().layer), false, &below, nullptr))
                ground = IsWalkable(below.normal);
        }
        if (ground) {
            flags = flags | CollisionFlags::Below;
            grounded = true;
            break;
        }
        // A steep slope: slide down along it.
        flags = flags | CollisionFlags::Sides;
        remaining -= n * Vector3::Dot(remaining, n);
        if (remaining.y >= -1e-6f) break;
    }
    return pos;
}

CollisionFlags CharacterController::Move(Vector3 motion) {
    if (!isActiveAndEnabled()) {
        Log::Warning("CharacterController.Move on '{}', which is not active", gameObject().Path());
        return CollisionFlags::None;
    }
    if (motion.sqrMagnitude() < minMoveDistance * minMoveDistance) {
        velocity_ = Vector3::zero();
        flags_ = CollisionFlags::None;
        return flags_;
    }
    PhysicsWorld& w = PhysicsWorld::Get();
    w.PlaceCharacter(*this);
    Transform& t = transform();
    const Vector3 start = t.position();
    const Vector3 offset = WorldCenter() - start;
    const float skin = std::max(skinWidth, 1e-3f);
    Vector3 pos = start + offset;

    // Out of whatever moved into the capsule since its last move.
    for (int i = 0; i < kDepenetrationIterations; ++i) {
        Vector3 push = w.CharacterPenetration(*this, pos);
        if (push.sqrMagnitude() < 1e-10f) break;
        pos += push + push.normalized() * 1e-3f;
    }

    CollisionFlags flags = CollisionFlags::None;
    bool grounded = false;
    const float stepTop = pos.y - WorldHeight() * 0.5f + std::max(0.0f, stepOffset);
    Vector3 horizontal{motion.x, 0, motion.z};
    bool walking = horizontal.sqrMagnitude() > 1e-12f;

    // 1. Up: the upward part of the motion, plus a temporary lift of the step height
    //    while walking (the skin already keeps the capsule that far above the ground).
    float lift = walking ? std::max(0.0f, stepOffset - skin) : 0.0f;
    float rise = std::max(0.0f, motion.y);
    float raised = 0;
    if (lift + rise > 0) {
        Vector3 before = pos;
        CapsuleSweepHit hit;
        bool touched = SweepStep(w, *this, pos, Vector3::up(), lift + rise, skin, hit);
        raised = pos.y - before.y;
        if (touched && rise > 0) flags = flags | CollisionFlags::Above;
    }
    float tempLift = raised - std::min(raised, rise);

    // 2. Across, sliding along what it meets.
    if (walking) pos = Slide(pos, horizontal, kSlideIterations, true, 0, flags, grounded);

    // 3. Down: the lift comes off again, plus the downward part of the motion.
    float drop = tempLift + std::max(0.0f, -motion.y);
    if (drop > 0) pos = Slide(pos, Vector3{0, -drop, 0}, kDropIterations, false, stepTop, flags, grounded);

    Vector3 end = pos - offset;
    t.SetPosition(end);
    w.PlaceCharacter(*this);
    float dt = Time::deltaTime();
    velocity_ = dt > 0 ? (end - start) / dt : Vector3::zero();
    grounded_ = grounded;
    flags_ = flags;
    return flags;
}

Bounds CharacterController::bounds() const {
    float r = WorldRadius();
    return Bounds(WorldCenter(), Vector3{2 * r, WorldHeight(), 2 * r});
}

void CharacterController::AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const {
    // Two hemispheres of rings joined by the cylinder between them.
    constexpr int kSides = 8;
    constexpr int kRings = 3;  // per hemisphere, the equator included
    const float r = WorldRadius();
    const float half = WorldHeight() * 0.5f - r;
    const Vector3 c = WorldCenter();
    const int base = static_cast<int>(vertices.size());
    vertices.push_back(c + Vector3{0, half + r, 0});  // top pole
    for (int hemi = 0; hemi < 2; ++hemi) {
        for (int ring = 0; ring < kRings; ++ring) {
            // Top hemisphere from near the pole down to the equator, then the bottom one
            // from the equator down.
            float a = static_cast<float>(hemi == 0 ? ring + 1 : ring) * (Mathf::PI * 0.5f) / static_cast<float>(kRings);
            float y = hemi == 0 ? half + r * std::cos(a) : -half - r * std::sin(a);
            float rr = hemi == 0 ? r * std::sin(a) : r * std::cos(a);
            for (int s = 0; s < kSides; ++s) {
                float phi = static_cast<float>(s) * 2.0f * Mathf::PI / static_cast<float>(kSides);
                vertices.push_back(c + Vector3{rr * std::cos(phi), y, rr * std::sin(phi)});
            }
        }
    }
    vertices.push_back(c + Vector3{0, -half - r, 0});  // bottom pole
    const int rings = 2 * kRings;
    auto at = [&](int ring, int side) { return base + 1 + ring * kSides + (side % kSides); };
    for (int s = 0; s < kSides; ++s) {
        indices.insert(indices.end(), {base, at(0, s + 1), at(0, s)});
        for (int ring = 0; ring + 1 < rings; ++ring)
            indices.insert(indices.end(), {at(ring, s), at(ring, s + 1), at(ring + 1, s + 1), at(ring, s),
                                           at(ring + 1, s + 1), at(ring + 1, s)});
        indices.insert(indices.end(), {base + 1 + rings * kSides, at(rings - 1, s), at(rings - 1, s + 1)});
    }
}

Collider::Shape CharacterController::shape() const {
    Shape s;
    s.kind = Shape::Kind::Capsule;
    s.center = center;
    s.radius = radius;
    s.height = height;
    s.direction = 1;
    return s;
}

REGISTER_COMPONENT(CharacterController, FIELD(center), FIELD(radius), FIELD(height), FIELD(stepOffset),
                   FIELD(slopeLimit), FIELD(skinWidth), FIELD(minMoveDistance));

}  // namespace pb
