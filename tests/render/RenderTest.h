/*
 * Starts the engine on the render fixtures and builds cameras and mesh renderers in code, for
 * tests that need no scene text. ExpectNear stands outside the class, so plain tests without the
 * fixture can use it too.
 */
#pragma once
// Scenes for the view tests: assets from tests/render/fixtures (its project lists the
// "MainCamera" tag; its reference screen is 1080 x 1920, portrait).
#include "support/EngineTest.h"

#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"

#include <string>

namespace pb::test {

class RenderTest : public EngineTest {
protected:
    RenderTest() : EngineTest("../render/fixtures") {}

    static Camera& MakeCamera(const std::string& name, Vector3 position, Vector3 euler = {},
                              const std::string& tag = "Untagged") {
        GameObject& go = GameObject::Create(name);
        go.tag = tag;
        go.transform().SetPosition(position);
        go.transform().SetEulerAngles(euler);
        // Added last, so the camera finds its tag and transform already set.
        return go.AddComponent<Camera>();
    }

    static MeshRenderer& MakeRenderer(const std::string& name, Vector3 position, const char* mesh = "cube",
                                      Transform* parent = nullptr) {
        GameObject& go = GameObject::Create(name, parent);
        go.transform().SetPosition(position);
        auto& r = go.AddComponent<MeshRenderer>();
        // Takes built-in and asset names alike; a bad name throws an AssetError.
        r.mesh = Mesh::Load(mesh);
        return r;
    }
};

inline void ExpectNear(Vector3 a, Vector3 b, float tol, const std::string& what = "") {
    // The tolerance holds for each axis, not for the distance between the points.
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

}  // namespace pb::test
