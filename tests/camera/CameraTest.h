#pragma once
// Scenes for the camera tests: assets from tests/fixtures/camera (its project lists the
// game's tags and layers, an intro scene "ParkingVisual" with its fight scene "Parking",
// and the win view's hide volume "View/WinVisible").
#include "support/EngineTest.h"
#include "support/ObjectPaths.h"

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
};

inline void ExpectNear(Vector3 actual, Vector3 expected, float tol, const std::string& what = "") {
    EXPECT_NEAR(actual.x, expected.x, tol) << what;
    EXPECT_NEAR(actual.y, expected.y, tol) << what;
    EXPECT_NEAR(actual.z, expected.z, tol) << what;
}

// Degrees between two orientations.
inline float DegreesApart(Quaternion a, Quaternion b) { return Quaternion::Angle(a, b); }

}  // namespace pb::test
