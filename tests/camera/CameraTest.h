#pragma once
// Scenes for the camera tests: assets from tests/fixtures/camera (its project lists the
// game's tags and layers, an intro scene "ParkingVisual" with its fight scene "Parking",
// and the win view's hide volume "View/WinVisible").
#include "support/EngineTest.h"

#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace pb::test {

class CameraTest : public EngineTest {
protected:
    CameraTest() : EngineTest("camera") {}

    // "Root/Child" in the active scene, or nullptr.
    static GameObject* Find(std::string_view path) {
        const size_t slash = path.find('/');
        GameObject* root = SceneManager::GetActiveScene().FindRoot(std::string(path.substr(0, slash)));
        if (!root || slash == std::string_view::npos) return root;
        Transform* t = root->transform().Find(path.substr(slash + 1));
        return t ? &t->gameObject() : nullptr;
    }
    template <class T> static T& Get(std::string_view path) {
        GameObject* go = Find(path);
        if (!go) throw std::runtime_error("no object " + std::string(path));
        T* c = go->GetComponent<T>();
        if (!c) throw std::runtime_error("no component on " + std::string(path));
        return *c;
    }
};

inline void ExpectNear(Vector3 actual, Vector3 expected, float tol, const std::string& what = "") {
    EXPECT_NEAR(actual.x, expected.x, tol) << what;
    EXPECT_NEAR(actual.y, expected.y, tol) << what;
    EXPECT_NEAR(actual.z, expected.z, tol) << what;
}

// Degrees between two orientations.
inline float DegreesApart(Quaternion a, Quaternion b) { return Quaternion::Angle(a, b); }

}  // namespace pb::test
