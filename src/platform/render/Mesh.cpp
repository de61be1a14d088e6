/*
 * Supplies meshes by name, either generated in code or read from a file. Both kinds pass through
 * Mesh::Create, which checks the arrays and computes the bounds before the mesh becomes shared and
 * constant. Load asks for a built-in shape first, so a mesh file with a built-in's name is not
 * reached through it. Generated shapes get their winding from OrientToNormals just before Create,
 * while triangles from a file keep the order they were written in.
 */
#include "platform/render/Mesh.h"

#include "platform/assets/Assets.h"
#include "platform/core/AssetCache.h"
#include "platform/render/MeshShapes.h"

#include <cmath>

namespace pb {
namespace {

constexpr int kSegments = 24;  // around the y axis
constexpr int kRings = 16;     // from pole to pole

// Turns every triangle so that its front faces the way its vertices' normals point; the
// generators below then need not track the winding themselves.
void OrientToNormals(Mesh& m) {
    // Runs before Create has checked anything and indexes the normals directly, so a generator
    // must supply valid indices and one normal per vertex.
    for (size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
        int a = m.triangles[t], b = m.triangles[t + 1], c = m.triangles[t + 2];
        // For corners (0,0,0), (1,0,0), (0,1,0) the cross product is (0,0,1). If the normals point
        // along -z the dot product is negative, and swapping two indices turns the face round.
        Vector3 face = Vector3::Cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
        Vector3 ref = m.normals[a] + m.normals[b] + m.normals[c];
        if (Vector3::Dot(face, ref) < 0) std::swap(m.triangles[t + 1], m.triangles[t + 2]);
    }
}

// Appending to all three arrays at once keeps them the same length, as Create requires. The
// returned index is what AddTriangle takes.
int AddVertex(Mesh& m, Vector3 p, Vector3 n, Vector2 uv) {
    m.vertices.push_back(p);
    m.normals.push_back(n);
    m.uv.push_back(uv);
    return static_cast<int>(m.vertices.size()) - 1;
}

void AddTriangle(Mesh& m, int a, int b, int c) {
    m.triangles.push_back(a);
    m.triangles.push_back(b);
    m.triangles.push_back(c);
}

// A flat rectangle: centre, outward normal, the two half-size axes along it.
void AddRectangle(Mesh& m, Vector3 centre, Vector3 normal, Vector3 halfU, Vector3 halfV) {
    int a = AddVertex(m, centre - halfU - halfV, normal, {0, 0});
    int b = AddVertex(m, centre - halfU + halfV, normal, {0, 1});
    int c = AddVertex(m, centre + halfU + halfV, normal, {1, 1});
    int d = AddVertex(m, centre + halfU - halfV, normal, {1, 0});
    AddTriangle(m, a, b, c);
    AddTriangle(m, a, c, d);
}

// Faces share no vertices, so each corner can carry the normal of its own face and the edges stay
// hard: 6 faces of 4 make 24 vertices and 12 triangles.
Mesh MakeCube() {
    Mesh m;
    const Vector3 axes[3] = {Vector3::right(), Vector3::up(), Vector3::forward()};
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {1.0f, -1.0f}) {
            Vector3 n = axes[axis] * sign;
            // The two other axes in cyclic order: the x face spans y and z, the y face z and x.
            Vector3 u = axes[(axis + 1) % 3] * 0.5f;
            Vector3 v = axes[(axis + 2) % 3] * 0.5f;
            AddRectangle(m, n * 0.5f, n, u, v);
        }
    return m;
}

// A surface of revolution about y from rings of (polar angle, height offset): a sphere
// when every offset is 0, a capsule when the upper half is raised and the lower lowered.
struct Ring {
    // Angle from the top pole: 0 is straight up, pi straight down.
    float theta;
    float yOffset;
};

void AddLatLong(Mesh& m, const std::vector<Ring>& rings, float radius) {
    const int base = static_cast<int>(m.vertices.size());
    // One column more than there are segments: the last repeats the first position with u = 1
    // instead of 0. Sharing a single column would squeeze the whole texture backwards into the
    // final segment.
    const int cols = kSegments + 1;
    // Divides the ring index to give v, so at least two rings are needed.
    const float total = static_cast<float>(rings.size() - 1);
    for (size_t i = 0; i < rings.size(); ++i) {
        float st = std::sin(rings[i].theta), ct = std::cos(rings[i].theta);
        for (int j = 0; j <= kSegments; ++j) {
            float phi = 2.0f * Mathf::PI * static_cast<float>(j) / kSegments;
            Vector3 n{st * std::cos(phi), ct, st * std::sin(phi)};
            Vector3 p = n * radius + Vector3{0, rings[i].yOffset, 0};
            AddVertex(m, p, n, {static_cast<float>(j) / kSegments, 1.0f - static_cast<float>(i) / total});
        }
    }
    // Index of the last strip between neighbouring rings: 17 rings make strips 0 to 15.
    const int last = static_cast<int>(rings.size()) - 2;
    for (int i = 0; i <= last; ++i)
        for (int j = 0; j < kSegments; ++j) {
            // Corners of one cell, a and d on the upper ring, b and c on the lower. With base 0, i
            // = 1 and j = 0 they are 25, 50, 51 and 26.
            int a = base + i * cols + j, b = base + (i + 1) * cols + j;
            int c = base + (i + 1) * cols + j + 1, d = base + i * cols + j + 1;
            // At a pole one ring collapses to a point; skip the triangle that would be flat.
            if (i != 0) AddTriangle(m, a, c, d);
            // In the top strip a and d coincide, so a, b, c is the triangle to keep; in the bottom
            // strip b and c coincide and a, c, d is kept.
            if (i != last) AddTriangle(m, a, b, c);
        }
}

Mesh MakeSphere() {
    Mesh m;
    std::vector<Ring> rings;
    for (int i = 0; i <= kRings; ++i) rings.push_back({Mathf::PI * static_cast<float>(i) / kRings, 0});
    AddLatLong(m, rings, 0.5f);
    return m;
}

Mesh MakeCapsule() {
    Mesh m;
    std::vector<Ring> rings;
    const int half = kRings / 2;
    for (int i = 0; i <= half; ++i) rings.push_back({0.5f * Mathf::PI * static_cast<float>(i) / half, 0.5f});
    // Starts at the equator again, so that ring exists twice, at y 0.5 and y -0.5. The strip
    // between the two is the straight wall, and the capsule stands 2 units high from -1 to 1.
    for (int i = half; i <= kRings; ++i) rings.push_back({Mathf::PI * static_cast<float>(i) / kRings, -0.5f});
    AddLatLong(m, rings, 0.5f);
    return m;
}

Mesh MakeCylinder() {
    Mesh m;
    const float r = 0.5f;
    // Side: two rings with outward normals.
    int sideBase = static_cast<int>(m.vertices.size());
    for (int j = 0; j <= kSegments; ++j) {
        float phi = 2.0f * Mathf::PI * static_cast<float>(j) / kSegments;
        Vector3 n{std::cos(phi), 0, std::sin(phi)};
        float u = static_cast<float>(j) / kSegments;
        AddVertex(m, n * r + Vector3{0, 1, 0}, n, {u, 1});
        AddVertex(m, n * r + Vector3{0, -1, 0}, n, {u, 0});
    }
    for (int j = 0; j < kSegments; ++j) {
        // The side stores its vertices in top and bottom pairs, so column j starts at sideBase +
        // 2j and the next column's pair follows directly.
        int top = sideBase + 2 * j, bottom = top + 1, nextTop = top + 2, nextBottom = top + 3;
        AddTriangle(m, top, bottom, nextBottom);
        AddTriangle(m, top, nextBottom, nextTop);
    }
    // Caps: a fan around a centre vertex.
    for (float y : {1.0f, -1.0f}) {
        Vector3 n{0, y, 0};
        // The caps have their own rim vertices because their normals point along y, while those of
        // the side point outwards.
        int centre = AddVertex(m, {0, y, 0}, n, {0.5f, 0.5f});
        for (int j = 0; j <= kSegments; ++j) {
            float phi = 2.0f * Mathf::PI * static_cast<float>(j) / kSegments;
            float c = std::cos(phi), s = std::sin(phi);
            AddVertex(m, {c * r, y, s * r}, n, {0.5f + 0.5f * c, 0.5f + 0.5f * s});
        }
        // The rim has 25 vertices for 24 segments, so the last wedge can use centre + 25 without
        // wrapping back to the first.
        for (int j = 0; j < kSegments; ++j) AddTriangle(m, centre, centre + 1 + j, centre + 2 + j);
    }
    return m;
}

Mesh MakePlane() {
    Mesh m;
    constexpr int cells = 10;
    for (int i = 0; i <= cells; ++i)
        for (int j = 0; j <= cells; ++j) {
            float u = static_cast<float>(j) / cells, v = static_cast<float>(i) / cells;
            // Spreads 11 x 11 vertices over a 10 x 10 unit square centred on the origin, from -5
            // to 5.
            AddVertex(m, {10.0f * u - 5.0f, 0, 10.0f * v - 5.0f}, Vector3::up(), {u, v});
        }
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j) {
            // Rows are 11 vertices long, so the first cell has corners 0, 1, 12 and 11.
            int a = i * (cells + 1) + j, b = a + 1, c = a + cells + 2, d = a + cells + 1;
            AddTriangle(m, a, b, c);
            AddTriangle(m, a, c, d);
        }
    return m;
}

Mesh MakeQuad() {
    Mesh m;
    // Faces back along -z, towards a camera that looks down its +z axis from in front of it.
    AddRectangle(m, Vector3::zero(), Vector3::back(), {0.5f, 0, 0}, {0, 0.5f, 0});
    return m;
}

struct BuiltinShape {
    const char* name;
    Mesh (*make)();
};
// Names match exactly, including case. Builtin pairs this table with its list of finished meshes
// by position.
constexpr BuiltinShape kBuiltins[] = {
    {"cube", MakeCube},         {"sphere", MakeSphere}, {"capsule", MakeCapsule},
    {"cylinder", MakeCylinder}, {"plane", MakePlane},   {"quad", MakeQuad},
    // The soft shapes the fighters and the arena are made of (MeshShapes.h).
    {"roundedbox", MeshShapes::RoundedBox}, {"pillow", MeshShapes::Pillow}, {"ball", MeshShapes::Ball},
    {"stub", MeshShapes::Stub},             {"torus", MeshShapes::Torus},   {"disc", MeshShapes::Disc},
    {"checker", MeshShapes::Checker},
};

// Mesh assets by name, for the assets folder they were read from.
using MeshCache = AssetCache<std::string, std::shared_ptr<const Mesh>>;

MeshCache& Cache() {
    static MeshCache c;
    return c;
}

std::shared_ptr<const Mesh> ReadMeshFile(const std::string& name) {
    auto file = Assets::FileFor("meshes", name);
    Json j = Assets::ReadJson(file);
    ReadContext ctx;
    ctx.file = file.string();
    if (!j.is_object()) ctx.Fail("expected an object with vertices and triangles");
    Mesh m;
    m.name = name;
    bool hasVertices = false, hasTriangles = false;
    for (auto& [key, value] : j.items()) {
        // Set before each value is read, so that a failure can name the field it happened in.
        ctx.field = key;
        if (key == "vertices") {
            Codec<std::vector<Vector3>>::Read(m.vertices, value, ctx);
            hasVertices = true;
        } else if (key == "triangles") {
            Codec<std::vector<int>>::Read(m.triangles, value, ctx);
            hasTriangles = true;
        } else if (key == "normals") {
            Codec<std::vector<Vector3>>::Read(m.normals, value, ctx);
        } else if (key == "uv") {
            Codec<std::vector<Vector2>>::Read(m.uv, value, ctx);
        } else {
            // Refusing unknown keys exposes a misspelling: "normal" fails here instead of giving a
            // mesh that silently lacks normals.
            ctx.Fail("unknown field of a mesh");
        }
    }
    // From here on, errors concern the mesh as a whole and not the last key read.
    ctx.field.clear();
    // Presence is tested, not length: two empty arrays pass here and in Create, and give a mesh
    // with default bounds.
    if (!hasVertices || !hasTriangles) ctx.Fail("a mesh needs \"vertices\" and \"triangles\"");
    try {
        return Mesh::Create(std::move(m));
    } catch (const AssetError& e) {
        // No return follows, so this function counts on Fail not coming back.
        ctx.Fail(e.what());
    }
}

}  // namespace

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds_ = Bounds{};
        return;
    }
    // Starting from a real vertex and not from zero keeps the origin out of the box: vertices with
    // x from 2 to 3 would otherwise give 0 to 3.
    Vector3 mn = vertices.front(), mx = vertices.front();
    for (const Vector3& v : vertices) {
        mn = Vector3::Min(mn, v);
        mx = Vector3::Max(mx, v);
    }
    bounds_ = Bounds::FromMinMax(mn, mx);
}

bool Mesh::IsBuiltin(std::string_view name) {
    for (const auto& b : kBuiltins)
        if (name == b.name) return true;
    return false;
}

std::shared_ptr<const Mesh> Mesh::Builtin(std::string_view name) {
    // Made once per process on first use; they never change.
    static const auto shapes = [] {
        std::vector<std::shared_ptr<const Mesh>> all;
        for (const auto& b : kBuiltins) {
            Mesh m = b.make();
            m.name = b.name;
            // Has to come before Create, whose result can no longer be changed.
            OrientToNormals(m);
            all.push_back(Create(std::move(m)));
        }
        return all;
    }();
    for (size_t i = 0; i < std::size(kBuiltins); ++i)
        if (name == kBuiltins[i].name) return shapes[i];
    return nullptr;
}

// Throws AssetError on the first broken rule. Normals and uv may be left out entirely, but if
// given there must be one per vertex. With 4 vertices the valid indices are 0 to 3; negative ones
// are caught before the cast to an unsigned type could turn them into huge values.
std::shared_ptr<const Mesh> Mesh::Create(Mesh mesh) {
    const size_t n = mesh.vertices.size();
    const std::string who = mesh.name.empty() ? std::string("mesh") : "mesh '" + mesh.name + "'";
    if (mesh.triangles.size() % 3 != 0)
        throw AssetError(who + ": the triangle list must hold three indices per triangle");
    for (int i : mesh.triangles)
        if (i < 0 || static_cast<size_t>(i) >= n)
            throw AssetError(who + ": triangle index " + std::to_string(i) + " is outside the " +
                             std::to_string(n) + " vertices");
    if (!mesh.normals.empty() && mesh.normals.size() != n)
        throw AssetError(who + ": needs one normal per vertex");
    if (!mesh.uv.empty() && mesh.uv.size() != n) throw AssetError(who + ": needs one uv per vertex");
    // Last chance to fill in the bounds, as the shared mesh is const.
    mesh.RecalculateBounds();
    return std::make_shared<const Mesh>(std::move(mesh));
}

std::shared_ptr<const Mesh> Mesh::Load(std::string_view name) {
    if (auto b = Builtin(name)) return b;
    if (!detail::IsValidAssetName(name)) throw AssetError("invalid mesh name '" + std::string(name) + "'");
    // The lambda captures a view and not a copy, so it may only run while the caller's string
    // lives.
    return Cache().Get(Assets::Root(), name, [name] { return ReadMeshFile(std::string(name)); });
}

void Codec<std::shared_ptr<const Mesh>>::Read(std::shared_ptr<const Mesh>& out, const Json& v, ReadContext& ctx) {
    if (v.is_null()) {
        out = nullptr;
        return;
    }
    // Unlike a material slot, a mesh slot accepts no inline object.
    if (!v.is_string()) ctx.Fail("expected a mesh name or null");
    try {
        out = Mesh::Load(v.get<std::string>());
    } catch (const AssetError& e) {
        // Passes a load error on through the context of the slot being read, which knows where the
        // name was used.
        ctx.Fail(e.what());
    }
}

}  // namespace pb
