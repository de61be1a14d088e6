#pragma once
// Scenes for the navigation tests: level geometry from BoxColliders marked
// navigationStatic, agents on objects, and stepping by seconds of game time.
#include "support/EngineTest.h"

#include "platform/core/Math.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/Collider.h"

#include <cmath>
#include <sstream>
#include <string>

namespace pb::test {

inline std::string Str(Vector3 v) {
    std::ostringstream os;
    os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return os.str();
}

inline testing::AssertionResult Near(Vector3 actual, Vector3 expected, float tol) {
    if (Vector3::Distance(actual, expected) <= tol) return testing::AssertionSuccess();
    return testing::AssertionFailure() << Str(actual) << " is not within " << tol << " of " << Str(expected);
}

inline float FlatDistance(Vector3 a, Vector3 b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// The bake keeps the mesh between the agent radius and the radius plus a cell and a half
// (voxels, erosion and outline simplification) from walls and ledges.
inline testing::AssertionResult ClearanceFits(float clearance, float radius = 0.5f, float cellSize = 0.2f) {
    if (clearance >= radius - 0.03f && clearance <= radius + 1.55f * cellSize) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "clearance " << clearance << " for radius " << radius << " and cells of "
                                       << cellSize;
}

class NavigationTest : public EngineTest {
protected:
    using EngineTest::EngineTest;

    // A static box of level geometry: centre and full size in world units.
    BoxCollider& AddBox(const std::string& name, Vector3 center, Vector3 size, bool navigationStatic = true) {
        GameObject& go = GameObject::Create(name);
        go.transform().SetPosition(center);
        auto& box = go.AddComponent<BoxCollider>();
        box.size = size;
        box.navigationStatic = navigationStatic;
        return box;
    }

    // A square floor `side` wide whose top is at height 0, centred on the origin.
    BoxCollider& AddFloor(float side = 20.0f) { return AddBox("Floor", {0, -0.5f, 0}, {side, 1, side}); }

    NavMeshAgent& AddAgent(const std::string& name, Vector3 position, float speed = 3.5f) {
        GameObject& go = GameObject::Create(name);
        go.transform().SetPosition(position);
        auto& agent = go.AddComponent<NavMeshAgent>();
        agent.speed = speed;
        return agent;
    }

    void StepSeconds(float seconds) { Step(static_cast<int>(std::lround(seconds * 60.0f))); }
};

}  // namespace pb::test
