#pragma once
// Triangle geometry that renderers draw: vertices, normals, texture coordinates and
// triangles, with the local bounds they span. Triangles are wound clockwise as seen from
// their front side (in this left-handed space Cross(b - a, c - a) points out of the front).
//
// Meshes are named. The built-in shapes are always there:
//   "cube"      1 x 1 x 1, centred
//   "sphere"    diameter 1, centred
//   "capsule"   diameter 1, height 2 along y, centred
//   "cylinder"  diameter 1, height 2 along y, centred, with caps
//   "plane"     10 x 10 in the xz plane, facing +y
//   "quad"      1 x 1 in the xy plane, facing -z (towards a camera that looks along +z)
// and the soft low-poly shapes of MeshShapes.h: "roundedbox", "pillow", "ball", "stub",
// "torus", "disc", "checker".
// Any other name is a mesh asset, the file meshes/<name>.json under the assets folder:
//   { "vertices": [[x, y, z], ...], "triangles": [0, 1, 2, ...],
//     "normals": [[x, y, z], ...], "uv": [[u, v], ...] }      (normals and uv optional)
// Meshes are immutable once made and shared between every renderer that names them.
#include "platform/assets/Codec.h"
#include "platform/core/Bounds.h"
#include "platform/core/Math.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pb {

class Mesh {
public:
    std::string name;
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;  // empty or one per vertex
    std::vector<Vector2> uv;       // empty or one per vertex
    std::vector<int> triangles;    // three vertex indices per triangle

    // Local bounds of the vertices (zero size at the origin for an empty mesh).
    const Bounds& bounds() const { return bounds_; }
    void RecalculateBounds();
    int triangleCount() const { return static_cast<int>(triangles.size() / 3); }

    static bool IsBuiltin(std::string_view name);
    // A built-in shape, or nullptr for any other name.
    static std::shared_ptr<const Mesh> Builtin(std::string_view name);
    // A built-in shape or a mesh asset, loaded once per assets folder. Throws AssetError
    // naming the file when the name is invalid, the file is missing or its data is wrong.
    static std::shared_ptr<const Mesh> Load(std::string_view name);
    // Checks and adopts geometry made in code or read from a file (indices in range,
    // per-vertex lists of the right length); throws AssetError otherwise.
    static std::shared_ptr<const Mesh> Create(Mesh mesh);

private:
    Bounds bounds_{};
};

// A mesh field in data is the mesh's name (built-in or asset), or null for none.
template <>
struct Codec<std::shared_ptr<const Mesh>> {
    static void Read(std::shared_ptr<const Mesh>& out, const Json& v, ReadContext& ctx);
    static void Copy(std::shared_ptr<const Mesh>& d, const std::shared_ptr<const Mesh>& s, CloneContext&) { d = s; }
    static Json Write(const std::shared_ptr<const Mesh>& m) { return m ? Json(m->name) : Json(nullptr); }
    static void Init(std::shared_ptr<const Mesh>&, const char*) {}
};

namespace detail {
template <> struct HoldsRefs<std::shared_ptr<const Mesh>> : std::false_type {};
}  // namespace detail

}  // namespace pb
