#pragma once
// The character mover: an upright capsule moved by Move(displacement), which sweeps it
// through the world, slides it along walls, steps it over ledges up to `stepOffset` high
// and reports whether it ended on the ground.
//
// It is not a dynamic body: nothing pushes it, gravity is the caller's business, and it
// stops at every solid collider (static geometry, bodies and other characters) but passes
// through triggers. It is a collider all the same, so triggers see it enter and leave and
// ray casts hit it (a ray that starts inside it does not). Dynamic bodies it walks into
// are pushed aside by the physics step.
//
// A move sees the world as the last physics step (or query) left it, every character's own
// moves, and colliders enabled since; another object moved in code since then counts where
// it was (Physics::SyncTransforms() brings it up to date at once).
#include "platform/physics/Collider.h"

namespace pb {

// Which sides of the capsule touched something during the last Move.
enum class CollisionFlags : int {
    None = 0,
    Sides = 1,
    Above = 2,
    Below = 4,
};
inline CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<int>(a) | static_cast<int>(b));
}
inline bool HasFlag(CollisionFlags flags, CollisionFlags f) {
    return (static_cast<int>(flags) & static_cast<int>(f)) != 0;
}

class CharacterController final : public Collider {
public:
    // Designer-set (centre: Collider::center, in the object's local space).
    float radius = 0.5f;
    float height = 2.0f;        // total, end to end
    float stepOffset = 0.3f;    // tallest ledge it climbs without a jump
    float slopeLimit = 45.0f;   // steepest walkable slope, in degrees
    float skinWidth = 0.08f;    // gap kept between the capsule and what it touches
    float minMoveDistance = 0.001f;  // shorter moves do not move at all

    // Moves by `motion` (world space), colliding and sliding; returns the sides touched.
    CollisionFlags Move(Vector3 motion);

    // The last Move ended on walkable ground (or a step down met it).
    bool isGrounded() const { return grounded_; }
    CollisionFlags collisionFlags() const { return flags_; }
    // Distance actually moved by the last Move, per second of that frame's delta.
    Vector3 velocity() const { return velocity_; }

    Bounds bounds() const override;
    // A coarse capsule mesh (characters are never part of the level geometry).
    void AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const override;
    Shape shape() const override;

    // Capsule dimensions in world units (the object's scale applied).
    float WorldRadius() const;
    float WorldHeight() const;
    Vector3 WorldCenter() const;

private:
    // One collide-and-slide pass from `pos` along `motion`; returns the new centre. While
    // dropping, ledge rims up to `stepTop` (world height) count as ground.
    Vector3 Slide(Vector3 pos, Vector3 motion, int iterations, bool horizontalPass, float stepTop, CollisionFlags& flags,
                  bool& grounded) const;
    bool IsWalkable(Vector3 normal) const;

    bool grounded_ = false;
    CollisionFlags flags_ = CollisionFlags::None;
    Vector3 velocity_{};
};

}  // namespace pb
