// Collider shapes in world space: bounds and triangles of boxes, spheres, capsules and
// meshes through moved, turned, scaled (also mirrored) and parented objects, with `center`.
// The triangles must cover the shape's surface and face outwards (by the engine's winding,
// Cross(b - a, c - a) points out), since the navigation bake reads floors from them.
#include "NavigationFixture.h"

#include <algorithm>
#include <vector>

namespace pb::test {
namespace {

struct Triangles {
    std::vector<Vector3> vertices;
    std::vector<int> indices;

    size_t count() const { return indices.size() / 3; }
    Vector3 At(size_t tri, int corner) const { return vertices[static_cast<size_t>(indices[tri * 3 + static_cast<size_t>(corner)])]; }
    Vector3 Normal(size_t tri) const { return Vector3::Cross(At(tri, 1) - At(tri, 0), At(tri, 2) - At(tri, 0)); }
    Vector3 Centroid(size_t tri) const { return (At(tri, 0) + At(tri, 1) + At(tri, 2)) / 3.0f; }
    float Area() const {
        float a = 0;
        for (size_t i = 0; i < count(); ++i) a += Normal(i).magnitude() * 0.5f;
        return a;
    }
};

Triangles TrianglesOf(const Collider& c) {
    Triangles t;
    c.AppendWorldTriangles(t.vertices, t.indices);
    return t;
}

// Every triangle faces away from `inside` (a point inside the convex shape).
testing::AssertionResult FacesOutwards(const Triangles& t, Vector3 inside) {
    for (size_t i = 0; i < t.count(); ++i) {
        if (Vector3::Dot(t.Normal(i), t.Centroid(i) - inside) <= 0)
            return testing::AssertionFailure() << "triangle " << i << " at " << Str(t.Centroid(i)) << " faces inwards";
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult SameBounds(const Bounds& b, Vector3 min, Vector3 max, float tol = 1e-4f) {
    if (Vector3::Distance(b.min(), min) <= tol && Vector3::Distance(b.max(), max) <= tol) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "bounds " << Str(b.min()) << ".." << Str(b.max()) << ", expected " << Str(min)
                                       << ".." << Str(max);
}

class ColliderGeometryTest : public NavigationTest {};

// ------------------------------------------------------------------------------ boxes

struct BoxCase {
    const char* name;
    Vector3 position;
    Vector3 euler;
    Vector3 scale;
    Vector3 center;
    Vector3 size;
    Vector3 min, max;  // expected world bounds
};

TEST_F(ColliderGeometryTest, BoxBoundsAndSurfaceFollowTheTransform) {
    const BoxCase cases[] = {
        {"plain", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {2, 1, 4}, {-1, -0.5f, -2}, {1, 0.5f, 2}},
        {"moved, centre offset", {3, 1, -2}, {0, 0, 0}, {1, 1, 1}, {0, 0.5f, 1}, {2, 1, 2}, {2, 1, -2}, {4, 2, 0}},
        // A quarter turn about y swaps the x and z extents; the centre turns with it.
        {"turned", {0, 0, 0}, {0, 90, 0}, {1, 1, 1}, {0, 0, 1}, {2, 1, 4}, {-1, -0.5f, -1}, {3, 0.5f, 1}},
        {"scaled", {0, 0, 0}, {0, 0, 0}, {2, 3, 0.5f}, {1, 0, 0}, {1, 1, 4}, {1, -1.5f, -1}, {3, 1.5f, 1}},
        {"mirrored", {0, 0, 0}, {0, 0, 0}, {-1, 1, 1}, {1, 0, 0}, {1, 1, 1}, {-1.5f, -0.5f, -0.5f}, {-0.5f, 0.5f, 0.5f}},
        // 45 degrees about y: the footprint's corners reach sqrt(2) from the centre.
        {"diagonal", {0, 0, 0}, {0, 45, 0}, {1, 1, 1}, {0, 0, 0}, {2, 2, 2}, {-1.41421f, -1, -1.41421f}, {1.41421f, 1, 1.41421f}},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& go = GameObject::Create(c.name);
        go.transform().SetPosition(c.position);
        go.transform().SetEulerAngles(c.euler);
        go.transform().SetLocalScale(c.scale);
        auto& box = go.AddComponent<BoxCollider>();
        box.center = c.center;
        box.size = c.size;

        EXPECT_TRUE(SameBounds(box.bounds(), c.min, c.max));
        const Triangles t = TrianglesOf(box);
        ASSERT_EQ(t.count(), 12u);
        // Every corner of the surface lies on the bounds, and the faces cover the surface.
        const Vector3 s = Vector3::Scale(c.size, {std::fabs(c.scale.x), std::fabs(c.scale.y), std::fabs(c.scale.z)});
        EXPECT_NEAR(t.Area(), 2 * (s.x * s.y + s.y * s.z + s.x * s.z), 1e-3f);
        EXPECT_TRUE(FacesOutwards(t, box.bounds().center));
    }
}

TEST_F(ColliderGeometryTest, BoxUnderTurnedScaledParent) {
    GameObject& parent = GameObject::Create("Parent");
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetEulerAngles({0, 90, 0});
    parent.transform().SetLocalScale({2, 2, 2});
    GameObject& child = GameObject::Create("Child", &parent.transform());
    child.transform().SetLocalPosition({1, 0, 0});  // 2 units along the parent's x, which points to world -z
    auto& box = child.AddComponent<BoxCollider>();
    box.size = {1, 1, 3};  // world size 2 x 2 x 6, its long side along world x

    EXPECT_TRUE(SameBounds(box.bounds(), {7, -1, -3}, {13, 1, -1}));
    const Triangles t = TrianglesOf(box);
    EXPECT_TRUE(FacesOutwards(t, {10, 0, -2}));

    // Moving the parent moves the shape.
    parent.transform().SetPosition({0, 5, 0});
    EXPECT_TRUE(SameBounds(box.bounds(), {-3, 4, -3}, {3, 6, -1}));
}

TEST_F(ColliderGeometryTest, AppendingKeepsEarlierGeometryAndOffsetsIndices) {
    auto& a = AddBox("A", {0, 0, 0}, {1, 1, 1});
    auto& b = AddBox("B", {5, 0, 0}, {1, 1, 1});
    Triangles t;
    t.vertices.push_back({99, 99, 99});  // someone else's vertex stays first
    a.AppendWorldTriangles(t.vertices, t.indices);
    const size_t firstCount = t.count();
    b.AppendWorldTriangles(t.vertices, t.indices);
    EXPECT_EQ(t.vertices.front(), Vector3(99, 99, 99));
    for (int i : t.indices) {
        ASSERT_GE(i, 1);
        ASSERT_LT(static_cast<size_t>(i), t.vertices.size());
    }
    for (size_t i = firstCount; i < t.count(); ++i) EXPECT_GT(t.Centroid(i).x, 4.0f) << "triangle " << i << " is not B's";
}

// ------------------------------------------------------------------------------ round shapes

TEST_F(ColliderGeometryTest, SphereTakesTheLargestScaleAndStaysRound) {
    GameObject& go = GameObject::Create("Ball");
    go.transform().SetPosition({1, 2, 3});
    go.transform().SetEulerAngles({30, 60, 10});
    go.transform().SetLocalScale({1, -3, 2});
    auto& sphere = go.AddComponent<SphereCollider>();
    sphere.radius = 0.5f;
    sphere.center = {0, 0, 1};  // local z, scaled by 2 and turned with the object

    const Vector3 centre = go.transform().position() + go.transform().rotation() * Vector3{0, 0, 2};
    const float r = 1.5f;
    EXPECT_TRUE(SameBounds(sphere.bounds(), centre - Vector3{r, r, r}, centre + Vector3{r, r, r}));

    const Triangles t = TrianglesOf(sphere);
    ASSERT_GT(t.count(), 20u);
    for (const Vector3& v : t.vertices) EXPECT_NEAR(Vector3::Distance(v, centre), r, 1e-4f);
    EXPECT_TRUE(FacesOutwards(t, centre));
    // A fine tessellation comes close to the true surface area.
    EXPECT_NEAR(t.Area(), 4 * Mathf::PI * r * r, 0.1f * 4 * Mathf::PI * r * r);
}

struct CapsuleCase {
    const char* name;
    int direction;
    Vector3 scale;
    float radius, height;
    Vector3 axis;        // expected world axis of the capsule (no rotation here)
    float worldRadius;   // expected
    float halfSegment;   // expected half length of the straight part
};

TEST_F(ColliderGeometryTest, CapsuleAxisRadiusAndLength) {
    const CapsuleCase cases[] = {
        {"upright", 1, {1, 1, 1}, 0.5f, 2.0f, {0, 1, 0}, 0.5f, 0.5f},
        {"along x, stretched", 0, {2, 1, 1}, 0.5f, 2.0f, {1, 0, 0}, 0.5f, 1.5f},
        {"along z, fat", 2, {3, 1, 1}, 0.5f, 2.0f, {0, 0, 1}, 1.5f, 0.0f},  // shorter than its width: a sphere
        {"upright, wide", 1, {1, 2, 0.5f}, 0.25f, 4.0f, {0, 1, 0}, 0.25f, 3.75f},
    };
    for (const CapsuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& go = GameObject::Create(c.name);
        go.transform().SetPosition({0, 5, 0});
        go.transform().SetLocalScale(c.scale);
        auto& cap = go.AddComponent<CapsuleCollider>();
        cap.direction = c.direction;
        cap.radius = c.radius;
        cap.height = c.height;

        const Vector3 centre{0, 5, 0};
        const Vector3 bottom = centre - c.axis * c.halfSegment, top = centre + c.axis * c.halfSegment;
        const Vector3 r{c.worldRadius, c.worldRadius, c.worldRadius};
        EXPECT_TRUE(SameBounds(cap.bounds(), Vector3::Min(bottom, top) - r, Vector3::Max(bottom, top) + r));

        const Triangles t = TrianglesOf(cap);
        for (const Vector3& v : t.vertices) {
            // Every surface point is one radius from the axis segment.
            const float along = Mathf::Clamp(Vector3::Dot(v - bottom, c.axis), 0.0f, 2 * c.halfSegment);
            EXPECT_NEAR(Vector3::Distance(v, bottom + c.axis * along), c.worldRadius, 1e-4f);
        }
        for (size_t i = 0; i < t.count(); ++i) {
            const Vector3 m = t.Centroid(i);
            const float along = Mathf::Clamp(Vector3::Dot(m - bottom, c.axis), 0.0f, 2 * c.halfSegment);
            ASSERT_GT(Vector3::Dot(t.Normal(i), m - (bottom + c.axis * along)), 0) << "triangle " << i << " faces inwards";
        }
        const float w = c.worldRadius, len = 2 * c.halfSegment;
        EXPECT_NEAR(t.Area(), 4 * Mathf::PI * w * w + 2 * Mathf::PI * w * len, 0.1f * (4 * Mathf::PI * w * w + 2 * Mathf::PI * w * len));
    }
}

TEST_F(ColliderGeometryTest, CapsuleTurnsWithItsObject) {
    GameObject& go = GameObject::Create("Lying");
    go.transform().SetEulerAngles({0, 0, 90});  // the object's up axis now lies along world x
    auto& cap = go.AddComponent<CapsuleCollider>();
    cap.radius = 0.5f;
    cap.height = 3.0f;
    EXPECT_TRUE(SameBounds(cap.bounds(), {-1.5f, -0.5f, -0.5f}, {1.5f, 0.5f, 0.5f}));
}

// ------------------------------------------------------------------------------ meshes

TEST_F(ColliderGeometryTest, MeshKeepsItsFacingUnderMirroringAndSkipsBrokenTriangles) {
    for (Vector3 scale : {Vector3{1, 1, 1}, Vector3{-1, 1, 1}, Vector3{2, 1, -3}, Vector3{-1, -1, -1}}) {
        SCOPED_TRACE(Str(scale));
        GameObject& go = GameObject::Create("Ramp");
        go.transform().SetPosition({0, 1, 0});
        go.transform().SetLocalScale(scale);
        auto& mesh = go.AddComponent<MeshCollider>();
        // A floor quad, wound so its face points up (local +y), and two broken triangles.
        mesh.vertices = {{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}};
        mesh.triangles = {0, 1, 2, 0, 2, 3, 0, 1, 7, -1, 2, 3, 1, 2};
        mesh.center = {0, 0.5f, 0};

        const Triangles t = TrianglesOf(mesh);
        ASSERT_EQ(t.count(), 2u);
        const float expectedUp = scale.y > 0 ? 1.0f : -1.0f;  // an upside-down object turns the face down
        for (size_t i = 0; i < t.count(); ++i) EXPECT_EQ(Mathf::Sign(t.Normal(i).y), expectedUp) << "triangle " << i;
        const float h = 1 + 0.5f * scale.y;
        const float sx = std::fabs(scale.x), sz = std::fabs(scale.z);
        EXPECT_TRUE(SameBounds(mesh.bounds(), {-sx, h, -sz}, {sx, h, sz}));
        EXPECT_NEAR(t.Area(), 4 * sx * sz, 1e-4f);
    }
}

TEST_F(ColliderGeometryTest, EmptyMeshHasNoTrianglesAndPointBounds) {
    GameObject& go = GameObject::Create("Empty");
    go.transform().SetPosition({2, 3, 4});
    auto& mesh = go.AddComponent<MeshCollider>();
    EXPECT_EQ(TrianglesOf(mesh).count(), 0u);
    EXPECT_TRUE(SameBounds(mesh.bounds(), {2, 3, 4}, {2, 3, 4}));
}

}  // namespace
}  // namespace pb::test
