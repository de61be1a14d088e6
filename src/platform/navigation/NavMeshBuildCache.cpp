/*
 * Looks a bake's input up among the remembered builds and runs the builder only when none matches.
 * A hit moves to the front and a new build is put there, so the entry dropped from a full list is
 * the one at the back. The returned reference points into the cache and holds only until the next
 * Build call.
 */
#include "platform/navigation/NavMeshBuildCache.h"

#include <algorithm>
#include <cstring>
#include <utility>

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
    lastWasReused_ = false;
    if (vertices.empty() || indices.size() < 3) {
        nothing_ = NavMeshBuilder::Build(vertices, indices, settings);
        return nothing_;
    }
    auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return e.settings == settings && SameBits(e.vertices, vertices) && SameBits(e.indices, indices);
    });
    if (found != entries_.end()) {
        lastWasReused_ = true;
        // A hit on C in A B C D gives C A B D.
        std::rotate(entries_.begin(), found, found + 1);
        return entries_.front().result;
    }
    Entry entry{vertices, indices, settings, NavMeshBuilder::Build(vertices, indices, settings)};
    if (entries_.size() >= kKept) entries_.pop_back();
    entries_.insert(entries_.begin(), std::move(entry));
    return entries_.front().result;
}

}  // namespace pb
