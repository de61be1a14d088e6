#pragma once
// Remembers the last navigation mesh build and hands it out again when the next bake has the
// very same input: the same triangles, bit for bit, in the same order, and the same settings.
// Every fight loads its arena again and bakes it on load; the build is a pure function of its
// input, so the second and later loads of an arena take the first load's mesh instead of
// voxelising the level again.
#include "platform/core/Math.h"
#include "platform/navigation/NavMeshBuilder.h"
#include "platform/navigation/NavMeshSettings.h"

#include <vector>

namespace pb {

class NavMeshBuildCache {
public:
    // The build of this input: the remembered one when the input matches the last build's,
    // else a new build, which is then remembered in its place.
    const NavMeshBuilder::Result& Build(const std::vector<Vector3>& vertices, const std::vector<int>& indices,
                                        const NavMeshSettings& settings);

    // Whether the last Build() call handed out the remembered build.
    bool lastWasReused() const { return lastWasReused_; }

private:
    bool has_ = false;
    bool lastWasReused_ = false;
    std::vector<Vector3> vertices_;
    std::vector<int> indices_;
    NavMeshSettings settings_;
    NavMeshBuilder::Result result_;
};

}  // namespace pb
