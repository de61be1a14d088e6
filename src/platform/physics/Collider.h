#pragma once
// Colliders, the shapes the physics world sees. A collider on an object with a Rigidbody
// (on it or on a parent) moves with that body; one without is static level geometry.
// Static colliders with `navigationStatic` set are baked into the navigation mesh when a
// scene loads.
//
// This header is the shared contract of the physics and navigation back ends: the
// navigation bake reads colliders only through AppendWorldTriangles() and bounds().
//
// A collider takes part in the physics world while it is enabled on an active object:
// enabling registers it, disabling, deactivating or destroying removes it. Designer-set
// values changed at run time (size, radius, centre, the trigger flag, the object's layer
// and scale) are picked up at the next physics step or query.
#include "platform/assets/AssetRef.h"
#include "platform/core/Bounds.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <cstddef>
#include <vector>

namespace pb {

class Rigidbody;
class PhysicsWorld;

namespace detail {
struct ColliderProxy;  // the physics world's record of a registered collider
}

class Collider : public Component {
public:
    // Designer-set.
    bool isTrigger = false;          // a trigger reports overlaps and does not block
    Vector3 center{};                // shape centre in the object's local space
    bool navigationStatic = false;   // part of the walkable level geometry

    Collider() { ++existing_; }
    ~Collider() override;

    // Colliders that exist now, in any scene, active or not (the physics world sizes its
    // records for them: a pooled object switched on joins without a heap request).
    static size_t Existing() { return existing_; }

    bool IsTrigger() const { return isTrigger; }
    // Switchable at run time (a thrown pillow's trigger turns solid when it lands).
    void SetTrigger(bool trigger);
    // The body this collider belongs to (on this object or the nearest parent), or nullptr.
    Rigidbody* attachedRigidbody() const;
    // World-space axis-aligned bounds of the shape.
    virtual Bounds bounds() const = 0;
    // The shape as world-space triangles (for the navigation bake): appends to both lists,
    // indices relative to `vertices` as a whole.
    virtual void AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const = 0;

    // The shape's parameters in the object's local space (before the object's scale), as
    // the physics back end builds it.
    struct Shape {
        enum class Kind { Box, Sphere, Capsule, Mesh };
        Kind kind = Kind::Box;
        Vector3 center{};
        Vector3 size{};     // box
        float radius = 0;   // sphere, capsule
        float height = 0;   // capsule, end to end
        int direction = 1;  // capsule axis: 0 = x, 1 = y, 2 = z
        const std::vector<Vector3>* vertices = nullptr;  // mesh
        const std::vector<int>* triangles = nullptr;
    };
    virtual Shape shape() const = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    detail::ColliderProxy* proxy_ = nullptr;
    static inline size_t existing_ = 0;
};

class BoxCollider final : public Collider {
public:
    Vector3 size{1, 1, 1};
    Bounds bounds() const override;
    void AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const override;
    Shape shape() const override;
};

class SphereCollider final : public Collider {
public:
    float radius = 0.5f;
    Bounds bounds() const override;
    void AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const override;
    Shape shape() const override;
};

class CapsuleCollider final : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;   // total, end to end
    int direction = 1;     // 0 = x, 1 = y, 2 = z axis of the object
    Bounds bounds() const override;
    void AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const override;
    Shape shape() const override;
};

// Static level geometry as a triangle mesh in the object's local space. It never joins a
// Rigidbody (a triangle mesh has no volume to simulate): under a body it stays level
// geometry that follows its object. The triangles are copied when the collider is
// registered and again when a list changes size or the object's scale changes; edit them
// in place only while the collider is disabled. A mesh without a triangle when it is
// enabled stays out of the world until it is enabled again.
class MeshCollider final : public Collider {
public:
    std::vector<Vector3> vertices;
    std::vector<int> triangles;  // three indices per triangle
    Bounds bounds() const override;
    void AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const override;
    Shape shape() const override;
};

}  // namespace pb
