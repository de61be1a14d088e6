// World-space shapes of the colliders: their bounds and their surfaces as triangles (what
// the navigation bake reads). A shape follows its object's Transform: world position,
// rotation and lossy scale, with `center` in the object's local space.
//
// Triangles face outwards: by the engine's winding, Cross(b - a, c - a) points out of the
// shape, so upward faces count as floor for the bake. A mirroring (negative) scale keeps
// that true. Spheres and capsules keep their round shape under an uneven scale, as physics
// sees them: a sphere takes the largest scale axis, a capsule's radius the larger of its two
// cross axes.
#include "platform/physics/Collider.h"

#include "platform/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace pb {

namespace {

struct Placement {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
    Vector3 Point(Vector3 local) const { return position + rotation * Vector3::Scale(scale, local); }
};

Placement PlacementOf(const Component& c) {
    const Transform& t = c.transform();
    return {t.position(), t.rotation(), t.lossyScale()};
}

Vector3 AbsVector(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// Appends triangle (a, b, c), turned so its normal points away from `inside`.
void AddOutward(std::vector<Vector3>& verts, std::vector<int>& indices, int a, int b, int c, Vector3 inside) {
    const Vector3 pa = verts[static_cast<size_t>(a)];
    const Vector3 n = Vector3::Cross(verts[static_cast<size_t>(b)] - pa, verts[static_cast<size_t>(c)] - pa);
    const Vector3 centroid = (pa + verts[static_cast<size_t>(b)] + verts[static_cast<size_t>(c)]) / 3.0f;
    if (Vector3::Dot(n, centroid - inside) < 0) std::swap(b, c);
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
}

// The closest point to p on the segment from a to b.
Vector3 ClosestOnSegment(Vector3 p, Vector3 a, Vector3 b) {
    const Vector3 ab = b - a;
    const float len2 = ab.sqrMagnitude();
    if (len2 <= 0) return a;
    const float t = Mathf::Clamp01(Vector3::Dot(p - a, ab) / len2);
    return a + ab * t;
}

// A world-space capsule: the segment from `bottom` to `top` grown by `radius`. A sphere is
// a capsule whose ends meet.
struct WorldCapsule {
    Vector3 bottom, top;
    float radius;
};

constexpr int kSegments = 16;      // around the axis
constexpr int kHalfRings = 4;      // from the equator to a pole

void AppendCapsule(const WorldCapsule& cap, std::vector<Vector3>& verts, std::vector<int>& indices) {
    Vector3 axis = cap.top - cap.bottom;
    const bool sphere = axis.sqrMagnitude() < 1e-12f;
    axis = sphere ? Vector3::up() : axis.normalized();
    // Two directions across the axis.
    const Vector3 helper = std::fabs(axis.y) < 0.9f ? Vector3::up() : Vector3::right();
    const Vector3 u = Vector3::Cross(axis, helper).normalized();
    const Vector3 v = Vector3::Cross(axis, u).normalized();
    const float r = cap.radius;

    const int base = static_cast<int>(verts.size());
    verts.push_back(cap.bottom - axis * r);  // bottom pole
    // Rings from the bottom pole up: the lower half around `bottom`, the upper around `top`
    // (the equator twice for a capsule, once for a sphere).
    int rings = 0;
    auto addRing = [&](float latitude, Vector3 centre) {
        const float ringRadius = r * std::cos(latitude);
        const Vector3 c = centre + axis * (r * std::sin(latitude));
        for (int s = 0; s < kSegments; ++s) {
            const float a = 2.0f * Mathf::PI * static_cast<float>(s) / kSegments;
            verts.push_back(c + (u * std::cos(a) + v * std::sin(a)) * ringRadius);
        }
        ++rings;
    };
    const float step = 0.5f * Mathf::PI / kHalfRings;
    for (int k = kHalfRings - 1; k >= 0; --k) addRing(-step * static_cast<float>(k), cap.bottom);
    for (int k = sphere ? 1 : 0; k < kHalfRings; ++k) addRing(step * static_cast<float>(k), cap.top);
    const int topPole = static_cast<int>(verts.size());
    verts.push_back(cap.top + axis * r);

    auto ring = [&](int i, int s) { return base + 1 + i * kSegments + (s % kSegments); };
    auto inside = [&](int a, int b, int c) {
        const Vector3 centroid = (verts[static_cast<size_t>(a)] + verts[static_cast<size_t>(b)] +
                                  verts[static_cast<size_t>(c)]) / 3.0f;
        return ClosestOnSegment(centroid, cap.bottom, cap.top);
    };
    auto tri = [&](int a, int b, int c) { AddOutward(verts, indices, a, b, c, inside(a, b, c)); };
    for (int s = 0; s < kSegments; ++s) {
        tri(base, ring(0, s), ring(0, s + 1));
        for (int i = 0; i + 1 < rings; ++i) {
            tri(ring(i, s), ring(i + 1, s), ring(i + 1, s + 1));
            tri(ring(i, s), ring(i + 1, s + 1), ring(i, s + 1));
        }
        tri(topPole, ring(rings - 1, s + 1), ring(rings - 1, s));
    }
}

Bounds CapsuleBounds(const WorldCapsule& cap) {
    const Vector3 r{cap.radius, cap.radius, cap.radius};
    return Bounds::FromMinMax(Vector3::Min(cap.bottom, cap.top) - r, Vector3::Max(cap.bottom, cap.top) + r);
}

WorldCapsule SphereShape(const SphereCollider& c) {
    const Placement p = PlacementOf(c);
    const Vector3 s = AbsVector(p.scale);
    const Vector3 centre = p.Point(c.center);
    return {centre, centre, std::fabs(c.radius) * std::max({s.x, s.y, s.z})};
}

WorldCapsule CapsuleShape(const CapsuleCollider& c) {
    const Placement p = PlacementOf(c);
    const Vector3 s = AbsVector(p.scale);
    const int dir = Mathf::Clamp(c.direction, 0, 2);
    const float axisScale = dir == 0 ? s.x : dir == 1 ? s.y : s.z;
    const float crossScale = dir == 0 ? std::max(s.y, s.z) : dir == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
    const float radius = std::fabs(c.radius) * crossScale;
    const float half = std::max(std::fabs(c.height) * axisScale * 0.5f - radius, 0.0f);
    const Vector3 localAxis = dir == 0 ? Vector3::right() : dir == 1 ? Vector3::up() : Vector3::forward();
    const Vector3 centre = p.Point(c.center);
    const Vector3 axis = p.rotation * localAxis;
    return {centre - axis * half, centre + axis * half, radius};
}

// The eight corners of a box, in the order (x, y, z) bits of the index.
void BoxCorners(const BoxCollider& c, Vector3 out[8]) {
    const Placement p = PlacementOf(c);
    const Vector3 h = c.size * 0.5f;
    for (int i = 0; i < 8; ++i) {
        const Vector3 local{c.center.x + ((i & 1) ? h.x : -h.x), c.center.y + ((i & 2) ? h.y : -h.y),
                            c.center.z + ((i & 4) ? h.z : -h.z)};
        out[i] = p.Point(local);
    }
}

Bounds BoundsOfPoints(const Vector3* points, size_t count) {
    Vector3 mn = points[0], mx = points[0];
    for (size_t i = 1; i < count; ++i) {
        mn = Vector3::Min(mn, points[i]);
        mx = Vector3::Max(mx, points[i]);
    }
    return Bounds::FromMinMax(mn, mx);
}

}  // namespace

// ------------------------------------------------------------------------------ box

Bounds BoxCollider::bounds() const {
    Vector3 corners[8];
    BoxCorners(*this, corners);
    return BoundsOfPoints(corners, 8);
}

void BoxCollider::AppendWorldTriangles(std::vector<Vector3>& verts, std::vector<int>& indices) const {
    Vector3 corners[8];
    BoxCorners(*this, corners);
    const int base = static_cast<int>(verts.size());
    Vector3 centre{};
    for (const Vector3& c : corners) {
        verts.push_back(c);
        centre += c;
    }
    centre /= 8.0f;
    // Each face as four corner indices going round it; the axis bit is fixed per face.
    static constexpr int kFaces[6][4] = {
        {0, 2, 6, 4}, {1, 5, 7, 3},  // -x, +x
        {0, 4, 5, 1}, {2, 3, 7, 6},  // -y, +y
        {0, 1, 3, 2}, {4, 6, 7, 5},  // -z, +z
    };
    for (const auto& f : kFaces) {
        AddOutward(verts, indices, base + f[0], base + f[1], base + f[2], centre);
        AddOutward(verts, indices, base + f[0], base + f[2], base + f[3], centre);
    }
}

// ------------------------------------------------------------------------------ sphere

Bounds SphereCollider::bounds() const { return CapsuleBounds(SphereShape(*this)); }

void SphereCollider::AppendWorldTriangles(std::vector<Vector3>& verts, std::vector<int>& indices) const {
    AppendCapsule(SphereShape(*this), verts, indices);
}

// ------------------------------------------------------------------------------ capsule

Bounds CapsuleCollider::bounds() const { return CapsuleBounds(CapsuleShape(*this)); }

void CapsuleCollider::AppendWorldTriangles(std::vector<Vector3>& verts, std::vector<int>& indices) const {
    AppendCapsule(CapsuleShape(*this), verts, indices);
}

// ------------------------------------------------------------------------------ mesh

Bounds MeshCollider::bounds() const {
    if (vertices.empty()) return Bounds(transform().position(), Vector3::zero());
    const Placement p = PlacementOf(*this);
    Vector3 mn = p.Point(vertices[0] + center), mx = mn;
    for (size_t i = 1; i < vertices.size(); ++i) {
        const Vector3 w = p.Point(vertices[i] + center);
        mn = Vector3::Min(mn, w);
        mx = Vector3::Max(mx, w);
    }
    return Bounds::FromMinMax(mn, mx);
}

void MeshCollider::AppendWorldTriangles(std::vector<Vector3>& verts, std::vector<int>& indices) const {
    const Placement p = PlacementOf(*this);
    const int base = static_cast<int>(verts.size());
    const int count = static_cast<int>(vertices.size());
    for (const Vector3& v : vertices) verts.push_back(p.Point(v + center));
    // A mirroring scale turns the winding over; swap two corners to keep the faces' sides.
    const bool mirrored = p.scale.x * p.scale.y * p.scale.z < 0;
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;  // broken triangle
        indices.push_back(base + a);
        indices.push_back(base + (mirrored ? c : b));
        indices.push_back(base + (mirrored ? b : c));
    }
}

}  // namespace pb
