#pragma once
// Shared set-up of the animation tests: the engine with the animation fixture assets
// (tests/fixtures/animation) and a small rig, Rig/Body/Arm, to animate.
#include "support/EngineTest.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

#include <cmath>
#include <string>

namespace pb::test {

class AnimationTest : public EngineTest {
protected:
    AnimationTest() : EngineTest("animation") {}

    // Rig (root) / Body / Arm, all at the origin.
    GameObject& MakeRig(const std::string& name = "Rig") {
        GameObject& root = GameObject::Create(name);
        GameObject& body = GameObject::Create("Body", &root.transform());
        GameObject::Create("Arm", &body.transform());
        return root;
    }
    static Transform& Child(GameObject& root, const char* path) { return *root.transform().Find(path); }
};

inline ::testing::AssertionResult Near(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    if (Vector3::Distance(actual, expected) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

}  // namespace pb::test
