#include "platform/render/MeshShapes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace pb {
namespace {

int AddVertex(Mesh& m, Vector3 p, Vector3 n, Vector2 uv) {
    m.vertices.push_back(p);
    m.normals.push_back(n);
    m.uv.push_back(uv);
    return static_cast<int>(m.vertices.size()) - 1;
}

// Adds the triangle with its front towards `outward` (the side its normal should point to).
void AddFacing(Mesh& m, int a, int b, int c, Vector3 outward) {
    Vector3 face = Vector3::Cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
    if (Vector3::Dot(face, outward) < 0) std::swap(b, c);
    m.triangles.push_back(a);
    m.triangles.push_back(b);
    m.triangles.push_back(c);
}

// Two triangles over the quad a-b-c-d (in order around it).
void AddQuadFacing(Mesh& m, int a, int b, int c, int d, Vector3 outward) {
    AddFacing(m, a, b, c, outward);
    AddFacing(m, a, c, d, outward);
}

// Replaces the normals with area-weighted averages of the faces around each position, so
// that vertices which sit on the same spot (a seam) share one smooth normal.
void SmoothNormals(Mesh& m) {
    auto key = [](Vector3 p) {
        auto q = [](float f) { return static_cast<long>(std::lround(f * 1e5f)); };
        return std::tuple<long, long, long>(q(p.x), q(p.y), q(p.z));
    };
    std::map<std::tuple<long, long, long>, Vector3> sums;
    for (size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
        const Vector3& a = m.vertices[static_cast<size_t>(m.triangles[t])];
        const Vector3& b = m.vertices[static_cast<size_t>(m.triangles[t + 1])];
        const Vector3& c = m.vertices[static_cast<size_t>(m.triangles[t + 2])];
        Vector3 face = Vector3::Cross(b - a, c - a);  // length: twice the area
        for (const Vector3* p : {&a, &b, &c}) sums[key(*p)] += face;
    }
    for (size_t i = 0; i < m.vertices.size(); ++i) {
        Vector3 s = sums[key(m.vertices[i])];
        if (s.magnitude() > 1e-12f) m.normals[i] = s.normalized();
    }
}

// A surface of revolution about y: rings from pole to pole, each a polar angle and a height
// offset (0 for a sphere; the upper half raised and the lower lowered for a capsule).
void AddLatLong(Mesh& m, const std::vector<std::pair<float, float>>& rings, float radius, int segments) {
    const int base = static_cast<int>(m.vertices.size());
    const int cols = segments + 1;
    const float total = static_cast<float>(rings.size() - 1);
    for (size_t i = 0; i < rings.size(); ++i) {
        const float st = std::sin(rings[i].first), ct = std::cos(rings[i].first);
        for (int j = 0; j <= segments; ++j) {
            const float phi = 2.0f * Mathf::PI * static_cast<float>(j) / static_cast<float>(segments);
            Vector3 n{st * std::cos(phi), ct, st * std::sin(phi)};
            AddVertex(m, n * radius + Vector3{0, rings[i].second, 0}, n,
                      {static_cast<float>(j) / static_cast<float>(segments), 1.0f - static_cast<float>(i) / total});
        }
    }
    const int last = static_cast<int>(rings.size()) - 2;
    for (int i = 0; i <= last; ++i)
        for (int j = 0; j < segments; ++j) {
            const int a = base + i * cols + j, b = base + (i + 1) * cols + j;
            const int c = base + (i + 1) * cols + j + 1, d = base + i * cols + j + 1;
            const Vector3 out = m.normals[static_cast<size_t>(a)] + m.normals[static_cast<size_t>(c)];
            // At a pole one ring collapses to a point: leave out the triangle that would be flat.
            if (i != 0) AddFacing(m, a, c, d, out);
            if (i != last) AddFacing(m, a, b, c, out);
        }
}

constexpr int kLowSegments = 12;  // around the axis of the low-poly ball and stub
constexpr int kLowRings = 8;      // pole to pole

}  // namespace

Mesh MeshShapes::RoundedBox() {
    Mesh m;
    const float r = kRoundedBoxRadius, e = 0.5f - r;
    // Grid lines across a face: two more in each rounded band, spaced evenly in angle (the
    // band of a face covers the first 45 degrees of the bend, the next face the rest).
    const float t = r * std::tan(Mathf::PI / 8);
    const float lines[] = {-0.5f, -e - t, -e, e, e + t, 0.5f};
    constexpr int n = static_cast<int>(std::size(lines));
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {1.0f, -1.0f}) {
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            const int base = static_cast<int>(m.vertices.size());
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j) {
                    float p[3];
                    p[axis] = 0.5f * sign;
                    p[u] = lines[i];
                    p[v] = lines[j];
                    Vector3 onCube{p[0], p[1], p[2]};
                    Vector3 core{std::clamp(p[0], -e, e), std::clamp(p[1], -e, e), std::clamp(p[2], -e, e)};
                    Vector3 normal = (onCube - core).normalized();
                    AddVertex(m, core + normal * r, normal,
                              {static_cast<float>(i) / (n - 1), static_cast<float>(j) / (n - 1)});
                }
            for (int i = 0; i + 1 < n; ++i)
                for (int j = 0; j + 1 < n; ++j) {
                    const int a = base + i * n + j, b = base + (i + 1) * n + j, c = b + 1, d = a + 1;
                    const Vector3 out = m.normals[static_cast<size_t>(a)] + m.normals[static_cast<size_t>(c)];
                    AddQuadFacing(m, a, b, c, d, out);
                }
        }
    return m;
}

Mesh MeshShapes::Pillow() {
    Mesh m;
    // Two height fields over one footprint, the top and the bottom, meeting at the seam.
    constexpr int n = 9;               // grid points along each side
    constexpr float pinch = 0.1f;      // how far the sides curve in between the corners
    constexpr float fullness = 0.4f;   // below 0.5: a fuller, flatter top than an ellipsoid
    float grid[n];
    for (int i = 0; i < n; ++i) {
        // Denser towards the edges, where the cushion bends fastest.
        grid[i] = std::sin(0.5f * Mathf::PI * (2.0f * static_cast<float>(i) / (n - 1) - 1.0f));
    }
    for (float side : {1.0f, -1.0f}) {
        const int base = static_cast<int>(m.vertices.size());
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                const float a = grid[i], b = grid[j];
                const float x = 0.5f * a * (1.0f - pinch * (1.0f - b * b));
                const float z = 0.5f * b * (1.0f - pinch * (1.0f - a * a));
                const float h = 0.5f * std::pow(std::max(0.0f, (1.0f - a * a) * (1.0f - b * b)), fullness);
                AddVertex(m, {x, side * h, z}, {0, side, 0},
                          {static_cast<float>(i) / (n - 1), static_cast<float>(j) / (n - 1)});
            }
        for (int i = 0; i + 1 < n; ++i)
            for (int j = 0; j + 1 < n; ++j) {
                const int a = base + i * n + j, b = base + (i + 1) * n + j, c = b + 1, d = a + 1;
                // Each half is a height field over the footprint: its faces all lean its way.
                // A corner cell has three vertices on the seam; it is split through the
                // fourth, so that no triangle lies flat in the seam.
                auto onSeam = [](int gi, int gj) { return gi == 0 || gi == n - 1 || gj == 0 || gj == n - 1; };
                if (!onSeam(i + 1, j) || !onSeam(i, j + 1))
                    AddQuadFacing(m, b, c, d, a, {0, side, 0});
                else
                    AddQuadFacing(m, a, b, c, d, {0, side, 0});
            }
    }
    SmoothNormals(m);
    return m;
}

Mesh MeshShapes::Sphere(int segments, int rings) {
    Mesh m;
    std::vector<std::pair<float, float>> polar;
    for (int i = 0; i <= rings; ++i)
        polar.emplace_back(Mathf::PI * static_cast<float>(i) / static_cast<float>(rings), 0.0f);
    AddLatLong(m, polar, 0.5f, segments);
    return m;
}

Mesh MeshShapes::Capsule(int segments, int rings) {
    Mesh m;
    std::vector<std::pair<float, float>> polar;
    const int half = rings / 2;
    for (int i = 0; i <= half; ++i)
        polar.emplace_back(0.5f * Mathf::PI * static_cast<float>(i) / static_cast<float>(half), 0.5f);
    for (int i = half; i <= rings; ++i)
        polar.emplace_back(Mathf::PI * static_cast<float>(i) / static_cast<float>(rings), -0.5f);
    AddLatLong(m, polar, 0.5f, segments);
    return m;
}

Mesh MeshShapes::Ball() { return Sphere(kLowSegments, kLowRings); }

Mesh MeshShapes::Stub() { return Capsule(kLowSegments, kLowRings); }

float MeshShapes::MaxPixelRadius(const Mesh& mesh, bool capsule) {
    // The middle of an edge lies furthest inside the curve (an outline runs along edges):
    // the largest such stray, as a fraction of the radius 0.5.
    float worst = 0;
    for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3)
        for (int k = 0; k < 3; ++k) {
            const Vector3 a = mesh.vertices[static_cast<size_t>(mesh.triangles[t + static_cast<size_t>(k)])];
            const Vector3 b = mesh.vertices[static_cast<size_t>(mesh.triangles[t + static_cast<size_t>((k + 1) % 3)])];
            Vector3 mid = (a + b) * 0.5f;
            if (capsule) mid.y -= std::clamp(mid.y, -0.5f, 0.5f);
            worst = std::max(worst, (0.5f - mid.magnitude()) / 0.5f);
        }
    return worst > 0 ? kOutlinePixels / worst : std::numeric_limits<float>::infinity();
}

const std::vector<MeshShapes::Coarser>& MeshShapes::CoarserVersions(const std::shared_ptr<const Mesh>& mesh) {
    // Segments around and rings pole to pole of the stand-ins, finer first; each as many
    // rings as keep the steps along a meridian no longer than around, and a multiple of 4
    // segments, so that the stand-in reaches as far as the shape along every axis.
    struct Step {
        int segments, rings;
    };
    static constexpr Step kSteps[] = {{24, 12}, {20, 10}, {16, 8}, {12, 6}, {8, 4}};
    struct Chain {
        const char* name;
        bool capsule;
        std::vector<Coarser> versions;
    };
    static const std::vector<Chain> chains = [] {
        std::vector<Chain> all;
        for (auto [name, capsule] : {std::pair{"sphere", false}, {"capsule", true}, {"ball", false}, {"stub", true}}) {
            Chain c{name, capsule, {}};
            const int full = Mesh::Builtin(name)->triangleCount();
            for (const Step& s : kSteps) {
                Mesh m = capsule ? Capsule(s.segments, s.rings) : Sphere(s.segments, s.rings);
                if (static_cast<int>(m.triangles.size() / 3) >= full) continue;
                m.name = std::string(name) + " " + std::to_string(s.segments) + "x" + std::to_string(s.rings);
                const float radius = MaxPixelRadius(m, capsule);
                c.versions.push_back({Mesh::Create(std::move(m)), radius});
            }
            all.push_back(std::move(c));
        }
        return all;
    }();
    static const std::vector<Coarser> none;
    if (!mesh) return none;
    for (const Chain& c : chains)
        if (mesh == Mesh::Builtin(c.name)) return c.versions;
    return none;
}

Mesh MeshShapes::Torus() {
    Mesh m;
    constexpr int around = 16, tube = 8;
    const float minor = 0.5f * kTorusTube, major = 0.5f - minor;
    for (int i = 0; i <= around; ++i) {
        const float phi = 2.0f * Mathf::PI * static_cast<float>(i) / around;
        const Vector3 radial{std::cos(phi), 0, std::sin(phi)};
        for (int j = 0; j <= tube; ++j) {
            const float theta = 2.0f * Mathf::PI * static_cast<float>(j) / tube;
            const Vector3 n = radial * std::cos(theta) + Vector3::up() * std::sin(theta);
            AddVertex(m, radial * major + n * minor, n,
                      {static_cast<float>(i) / around, static_cast<float>(j) / tube});
        }
    }
    for (int i = 0; i < around; ++i)
        for (int j = 0; j < tube; ++j) {
            const int a = i * (tube + 1) + j, b = a + tube + 1, c = b + 1, d = a + 1;
            const Vector3 out = m.normals[static_cast<size_t>(a)] + m.normals[static_cast<size_t>(c)];
            AddQuadFacing(m, a, b, c, d, out);
        }
    return m;
}

Mesh MeshShapes::Disc() {
    Mesh m;
    constexpr int segments = 16;
    const int centre = AddVertex(m, Vector3::zero(), Vector3::up(), {0.5f, 0.5f});
    for (int j = 0; j <= segments; ++j) {
        const float phi = 2.0f * Mathf::PI * static_cast<float>(j) / segments;
        const float c = std::cos(phi), s = std::sin(phi);
        AddVertex(m, {0.5f * c, 0, 0.5f * s}, Vector3::up(), {0.5f + 0.5f * c, 0.5f + 0.5f * s});
    }
    for (int j = 0; j < segments; ++j) AddFacing(m, centre, centre + 1 + j, centre + 2 + j, Vector3::up());
    return m;
}

Mesh MeshShapes::Checker() {
    Mesh m;
    const float half = 0.5f * kCheckerCells;
    for (int i = 0; i < kCheckerCells; ++i)
        for (int j = 0; j < kCheckerCells; ++j) {
            if ((i + j) % 2 != 0) continue;
            const float x0 = static_cast<float>(i) - half, z0 = static_cast<float>(j) - half;
            const float u0 = static_cast<float>(i) / kCheckerCells, v0 = static_cast<float>(j) / kCheckerCells;
            const float step = 1.0f / kCheckerCells;
            const int a = AddVertex(m, {x0, 0, z0}, Vector3::up(), {u0, v0});
            const int b = AddVertex(m, {x0 + 1, 0, z0}, Vector3::up(), {u0 + step, v0});
            const int c = AddVertex(m, {x0 + 1, 0, z0 + 1}, Vector3::up(), {u0 + step, v0 + step});
            const int d = AddVertex(m, {x0, 0, z0 + 1}, Vector3::up(), {u0, v0 + step});
            AddQuadFacing(m, a, b, c, d, Vector3::up());
        }
    return m;
}

}  // namespace pb
