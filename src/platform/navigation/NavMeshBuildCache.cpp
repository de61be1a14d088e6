#include "platform/navigation/NavMeshBuildCache.h"

#include <cstring>

namespace pb {

namespace {

// Bit for bit: -0 and 0, or two NaNs, are not taken for one another.
template <typename T>
bool SameBits(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

}  // namespace

const NavMeshBuilder::Result& NavMeshBuildCache::Build(const std::vector<Vector3>& vertices,
                                                       const std::vector<int>& indices,
                                                       const NavMeshSettings& settings) {
    lastWasReused_ = has_ && settings == settings_ && SameBits(vertices, vertices_) && SameBits(indices, indices_);
    if (lastWasReused_) return result_;
    has_ = false;  // a build that throws leaves nothing half-remembered
    result_ = NavMeshBuilder::Build(vertices, indices, settings);
    vertices_ = vertices;
    indices_ = indices;
    settings_ = settings;
    has_ = true;
    return result_;
}

}  // namespace pb
