// The soft built-in shapes: closed where they should be, facing out with unit normals, the
// size and surface each shape is built to, and cheap enough to draw dozens of per frame.
#include "RenderTest.h"

#include "platform/render/MeshShapes.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <tuple>

namespace pb::test {
namespace {

using Core = std::function<Vector3(Vector3)>;  // the point of a shape's core nearest to p

// Vertices welded by position, so that seams with split normals or uv count as joined.
std::vector<int> WeldedIds(const Mesh& m) {
    std::map<std::tuple<long, long, long>, int> ids;
    std::vector<int> out;
    for (const Vector3& p : m.vertices) {
        auto q = [](float f) { return static_cast<long>(std::lround(f * 1e4f)); };
        auto [it, added] = ids.emplace(std::tuple(q(p.x), q(p.y), q(p.z)), static_cast<int>(ids.size()));
        out.push_back(it->second);
    }
    return out;
}

// Closed and consistently wound: every edge between welded vertices is walked once each way.
int OpenOrTwistedEdges(const Mesh& m) {
    const std::vector<int> id = WeldedIds(m);
    std::map<std::pair<int, int>, int> directed;
    for (size_t t = 0; t < m.triangles.size(); t += 3)
        for (int k = 0; k < 3; ++k) {
            const int a = id[static_cast<size_t>(m.triangles[t + static_cast<size_t>(k)])];
            const int b = id[static_cast<size_t>(m.triangles[t + static_cast<size_t>((k + 1) % 3)])];
            ++directed[{a, b}];
        }
    int bad = 0;
    for (const auto& [edge, count] : directed) {
        auto back = directed.find({edge.second, edge.first});
        if (count != 1 || back == directed.end() || back->second != 1) ++bad;
    }
    return bad;
}

TEST(ShapeMeshTest, SoftShapesAreClosedFaceOutwardsAndKeepToTheirSizeAndBudget) {
    const float r = MeshShapes::kRoundedBoxRadius, e = 0.5f - r;
    const float minor = 0.5f * MeshShapes::kTorusTube, major = 0.5f - minor;
    const Core centre = [](Vector3) { return Vector3::zero(); };
    const Core box = [e](Vector3 p) {
        return Vector3{std::clamp(p.x, -e, e), std::clamp(p.y, -e, e), std::clamp(p.z, -e, e)};
    };
    const Core segment = [](Vector3 p) { return Vector3{0, std::clamp(p.y, -0.5f, 0.5f), 0}; };
    const Core circle = [major](Vector3 p) {
        Vector3 flat{p.x, 0, p.z};
        return flat.magnitude() < 1e-6f ? Vector3{major, 0, 0} : flat.normalized() * major;
    };
    struct Case {
        const char* name;
        Vector3 size;
        int maxTriangles;  // a fight draws a few dozen of these at once on a phone
        bool closed;
        Core core;          // closed shapes: outward is away from the core
        float surface;      // distance of every vertex from the core; < 0: not a fixed distance
        Vector3 facing;     // open shapes: the way every face and normal points
    };
    const Case cases[] = {
        {"roundedbox", {1, 1, 1}, 320, true, box, r, {}},
        {"pillow", {1, 1, 1}, 320, true, centre, -1, {}},
        {"ball", {1, 1, 1}, 200, true, centre, 0.5f, {}},
        {"stub", {1, 2, 1}, 220, true, segment, 0.5f, {}},
        {"torus", {1, MeshShapes::kTorusTube, 1}, 260, true, circle, minor, {}},
        {"disc", {1, 0, 1}, 24, false, nullptr, -1, {0, 1, 0}},
        {"checker", {10, 0, 10}, 120, false, nullptr, -1, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto mesh = Mesh::Builtin(c.name);
        ASSERT_NE(mesh, nullptr);
        EXPECT_TRUE(Mesh::IsBuiltin(c.name));
        ExpectNear(mesh->bounds().size(), c.size, 1e-4f, c.name);
        ExpectNear(mesh->bounds().center, {}, 1e-4f, c.name);
        EXPECT_GT(mesh->triangleCount(), 0);
        EXPECT_LE(mesh->triangleCount(), c.maxTriangles);
        ASSERT_EQ(mesh->normals.size(), mesh->vertices.size());
        ASSERT_EQ(mesh->uv.size(), mesh->vertices.size());
        if (c.closed) {
            EXPECT_EQ(OpenOrTwistedEdges(*mesh), 0) << "holes or edges wound the same way twice";
        }

        int notUnit = 0, inward = 0, offSurface = 0;
        for (size_t i = 0; i < mesh->vertices.size(); ++i) {
            const Vector3 p = mesh->vertices[i], n = mesh->normals[i];
            if (std::abs(n.magnitude() - 1) > 1e-3f) ++notUnit;
            const Vector3 out = c.closed ? p - c.core(p) : c.facing;
            if (Vector3::Dot(n, out) <= 0) ++inward;
            if (c.surface >= 0 && std::abs((p - c.core(p)).magnitude() - c.surface) > 1e-4f) ++offSurface;
        }
        EXPECT_EQ(notUnit, 0) << "normals of other than unit length";
        EXPECT_EQ(inward, 0) << "normals pointing inwards";
        EXPECT_EQ(offSurface, 0) << "vertices off the shape's surface";

        int backwards = 0, flat = 0;
        for (int t = 0; t < mesh->triangleCount(); ++t) {
            const int a = mesh->triangles[3 * t], b = mesh->triangles[3 * t + 1], cc = mesh->triangles[3 * t + 2];
            const Vector3 p0 = mesh->vertices[a], p1 = mesh->vertices[b], p2 = mesh->vertices[cc];
            // Clockwise seen from the front: Cross(b - a, c - a) points out of the front.
            const Vector3 front = Vector3::Cross(p1 - p0, p2 - p0);
            if (front.magnitude() < 1e-8f) ++flat;
            const Vector3 centroid = (p0 + p1 + p2) / 3.0f;
            const Vector3 out = c.closed ? centroid - c.core(centroid) : c.facing;
            if (Vector3::Dot(front, out) <= 0) ++backwards;
        }
        EXPECT_EQ(backwards, 0) << "triangles whose front faces inwards";
        EXPECT_EQ(flat, 0) << "degenerate triangles";
    }
}

// The pillow's look in numbers: full in the middle, a thin seam at the rim, corners that
// poke out past the middle of each side.
TEST(ShapeMeshTest, PillowIsPuffyInTheMiddleWithCornersPokingOut) {
    auto pillow = Mesh::Builtin("pillow");
    ASSERT_NE(pillow, nullptr);
    float middleTop = -1, rimThickness = 0, sideMiddle = 0;
    for (const Vector3& p : pillow->vertices) {
        const float rim = std::max(std::abs(p.x), std::abs(p.z));
        if (rim < 0.05f) middleTop = std::max(middleTop, p.y);
        if (std::abs(p.x) > 0.499f || std::abs(p.z) > 0.499f) rimThickness = std::max(rimThickness, std::abs(p.y));
        if (std::abs(p.z) < 1e-4f) sideMiddle = std::max(sideMiddle, std::abs(p.x));
    }
    EXPECT_NEAR(middleTop, 0.5f, 1e-4f) << "the top of the cushion is its middle";
    EXPECT_LT(rimThickness, 1e-4f) << "the two halves meet in a seam at the corners";
    EXPECT_GT(sideMiddle, 0.4f);
    EXPECT_LT(sideMiddle, 0.48f) << "the sides curve in between the corners";
    // A cushion, not a box: half way out it is still well over half as thick as the middle.
    float halfWay = 0;
    for (const Vector3& p : pillow->vertices)
        if (std::abs(p.z) < 1e-4f && std::abs(p.x - 0.25f) < 0.1f) halfWay = std::max(halfWay, p.y);
    EXPECT_GT(halfWay, 0.3f);
    EXPECT_LT(halfWay, 0.5f);
}

TEST(ShapeMeshTest, CheckerLeavesOutEveryOtherCell) {
    auto checker = Mesh::Builtin("checker");
    ASSERT_NE(checker, nullptr);
    const int n = MeshShapes::kCheckerCells;
    std::vector<int> covered(static_cast<size_t>(n * n), 0);
    for (int t = 0; t < checker->triangleCount(); ++t) {
        Vector3 centroid{};
        for (int k = 0; k < 3; ++k) centroid += checker->vertices[static_cast<size_t>(checker->triangles[3 * t + k])];
        centroid = centroid / 3.0f;
        const int i = static_cast<int>(std::floor(centroid.x + 0.5f * n));
        const int j = static_cast<int>(std::floor(centroid.z + 0.5f * n));
        ASSERT_TRUE(i >= 0 && i < n && j >= 0 && j < n);
        ++covered[static_cast<size_t>(i * n + j)];
    }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            EXPECT_EQ(covered[static_cast<size_t>(i * n + j)], (i + j) % 2 == 0 ? 2 : 0) << "cell " << i << "," << j;
}


// The stand-ins the GL back end draws for round shapes that cover few pixels: the same size,
// closed, facing out, on the shape's surface, cheaper the coarser, and their outline within
// the promised fraction of a pixel of the true curve at the largest radius they are used at.
TEST(ShapeMeshTest, CoarserVersionsOfRoundShapesKeepTheOutlineWithinAPixel) {
    const Core centre = [](Vector3) { return Vector3::zero(); };
    const Core segment = [](Vector3 p) { return Vector3{0, std::clamp(p.y, -0.5f, 0.5f), 0}; };
    struct Case {
        const char* name;
        Core core;
        size_t versions;
    };
    const Case cases[] = {{"sphere", centre, 5}, {"capsule", segment, 5}, {"ball", centre, 2}, {"stub", segment, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto full = Mesh::Builtin(c.name);
        const auto& versions = MeshShapes::CoarserVersions(full);
        ASSERT_EQ(versions.size(), c.versions);
        EXPECT_EQ(&MeshShapes::CoarserVersions(Mesh::Builtin(c.name)), &versions) << "made once and shared";
        int triangles = full->triangleCount();
        float radius = std::numeric_limits<float>::infinity();
        for (const MeshShapes::Coarser& v : versions) {
            SCOPED_TRACE(v.mesh->name);
            EXPECT_LT(v.mesh->triangleCount(), triangles) << "each stand-in is cheaper than the one before";
            EXPECT_LT(v.maxPixelRadius, radius) << "and is used only smaller on screen";
            EXPECT_GT(v.maxPixelRadius, 1.0f);
            triangles = v.mesh->triangleCount();
            radius = v.maxPixelRadius;
            ExpectNear(v.mesh->bounds().size(), full->bounds().size(), 1e-4f, v.mesh->name);
            EXPECT_EQ(OpenOrTwistedEdges(*v.mesh), 0);
            int inward = 0, offSurface = 0, backwards = 0;
            for (size_t i = 0; i < v.mesh->vertices.size(); ++i) {
                const Vector3 p = v.mesh->vertices[i];
                if (Vector3::Dot(v.mesh->normals[i], p - c.core(p)) <= 0) ++inward;
                if (std::abs((p - c.core(p)).magnitude() - 0.5f) > 1e-4f) ++offSurface;
            }
            // The worst stray of the outline: the middle of every edge, against the surface,
            // in pixels when the shape's half-size (0.5 across) spans maxPixelRadius pixels.
            float worst = 0;
            for (int t = 0; t < v.mesh->triangleCount(); ++t) {
                const Vector3 p0 = v.mesh->vertices[v.mesh->triangles[3 * t]];
                const Vector3 p1 = v.mesh->vertices[v.mesh->triangles[3 * t + 1]];
                const Vector3 p2 = v.mesh->vertices[v.mesh->triangles[3 * t + 2]];
                const Vector3 centroid = (p0 + p1 + p2) / 3.0f;
                if (Vector3::Dot(Vector3::Cross(p1 - p0, p2 - p0), centroid - c.core(centroid)) <= 0) ++backwards;
                for (auto [a, b] : {std::pair{p0, p1}, {p1, p2}, {p2, p0}}) {
                    const Vector3 mid = (a + b) * 0.5f;
                    worst = std::max(worst, (0.5f - (mid - c.core(mid)).magnitude()) / 0.5f * v.maxPixelRadius);
                }
            }
            EXPECT_EQ(inward, 0) << "normals pointing inwards";
            EXPECT_EQ(offSurface, 0) << "vertices off the surface";
            EXPECT_EQ(backwards, 0) << "triangles whose front faces inwards";
            EXPECT_LE(worst, MeshShapes::kOutlinePixels + 0.01f) << "edges cut into the shape by more than promised";
            EXPECT_GT(worst, 0.5f * MeshShapes::kOutlinePixels) << "the radius given is far below what the stand-in allows";
        }
    }
    // Everything else is drawn as it is.
    for (const char* other : {"cube", "roundedbox", "pillow", "torus", "cylinder", "disc"}) {
        EXPECT_TRUE(MeshShapes::CoarserVersions(Mesh::Builtin(other)).empty()) << other;
    }
    EXPECT_TRUE(MeshShapes::CoarserVersions(nullptr).empty());
    EXPECT_TRUE(MeshShapes::CoarserVersions(Mesh::Create(MeshShapes::Sphere(24, 16))).empty())
        << "a mesh that is not the built-in, however alike";
}

}  // namespace
}  // namespace pb::test
