#pragma once
// Remembers the last few navigation mesh builds and hands one out again when a bake has the
// very same input: the same triangles, bit for bit, in the same order, and the same settings.
// Every fight loads its arena again (with the menu, which has no level geometry, in between)
// and bakes it on load; the build is a pure function of its input, so the second and later
// loads of an arena take the first load's mesh instead of voxelising the level again.
#include "platform/core/Math.h"
#include "platform/navigation/NavMeshBuilder.h"
#include "platform/navigation/NavMeshSettings.h"

#include <cstddef>
#include <vector>

namespace pb {

class NavMeshBuildCache {
public:
    static constexpr size_t kKept = 4;  // builds remembered; the one used longest ago goes first

    // The build of this input: a remembered one when the input matches its input, else a new
    // build, which is then remembered. Input without triangles is built (to nothing) and not
    // remembered.
    const NavMeshBuilder::Result& Build(const std::vector<Vector3>& vertices, const std::vector<int>& indices,
                                        const NavMeshSettings& settings);

    // Whether the last Build() call handed out a remembered build.
    bool lastWasReused() const { return lastWasReused_; }

private:
    struct Entry {
        std::vector<Vector3> vertices;
        std::vector<int> indices;
        NavMeshSettings settings;
        NavMeshBuilder::Result result;
    };
    std::vector<Entry> entries_;  // the most recently used first
    NavMeshBuilder::Result nothing_;
    bool lastWasReused_ = false;
};

}  // namespace pb
