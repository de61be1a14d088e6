// The city camera's close-in when a portal fires: 1 degree of field of view and 0.1 units
// of height per frame, down to 30 degrees and at most 3 units down, once per component.
#include "CameraTest.h"

#include "camera/CameraZoom.h"

#include <vector>

namespace pb::test {
namespace {

class CameraZoomTest : public CameraTest {
protected:
    CameraZoom& CityCamera(float fov, float height) {
        GameObject& go = GameObject::Create("CityCamera");
        go.transform().SetPosition({4, height, -2});
        go.AddComponent<Camera>().fieldOfView = fov;
        return go.AddComponent<CameraZoom>();
    }
};

struct ZoomCase {
    float fov;
    int steps;        // frames that narrow (the first inside Zoom)
    float endFov;
    float endDrop;    // how far the camera ends below its start
};

class CityZoom : public CameraZoomTest, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(CityZoom, NarrowsAndSinksByFixedStepsPerFrame) {
    const ZoomCase& c = GetParam();
    CameraZoom& zoom = CityCamera(c.fov, 10);
    Camera& cam = *zoom.GetComponent<Camera>();
    Transform& t = zoom.transform();

    zoom.Zoom();
    std::vector<float> fovs{cam.fieldOfView};
    std::vector<float> heights{t.position().y};
    for (int i = 0; i < 200; ++i) {
        Step();
        fovs.push_back(cam.fieldOfView);
        heights.push_back(t.position().y);
    }
    EXPECT_FLOAT_EQ(fovs.back(), c.endFov);
    EXPECT_NEAR(heights.back(), 10 - c.endDrop, 1e-4f);
    EXPECT_GE(heights.back(), 7.0f) << "never below 3 units under the start";
    ExpectNear({t.position().x, 0, t.position().z}, {4, 0, -2}, 1e-6f, "straight down");
    if (c.steps == 0) return;
    // Step by step: one degree and 0.1 units per frame, from the call on.
    EXPECT_FLOAT_EQ(fovs[0], c.fov - 1);
    EXPECT_NEAR(heights[0], 9.9f, 1e-5f);
    EXPECT_FLOAT_EQ(fovs[static_cast<size_t>(c.steps) - 1], c.endFov) << "reached after " << c.steps << " frames";
    if (c.steps >= 2) {
        EXPECT_GT(fovs[static_cast<size_t>(c.steps) - 2], c.endFov);
    }
    EXPECT_EQ(zoom.RunningRoutineCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Starts, CityZoom,
                         ::testing::Values(ZoomCase{60, 30, 30, 3},     // 30 frames, 3 units lower
                                           ZoomCase{80, 50, 30, 3},     // the sinking stops at 3
                                           ZoomCase{45, 15, 30, 1.5f},  // the narrowing ends first
                                           ZoomCase{30.5f, 1, 29.5f, 0.1f},
                                           ZoomCase{30, 0, 30, 0},      // nothing to narrow: no change
                                           ZoomCase{20, 0, 20, 0}));

TEST_F(CameraZoomTest, ASecondZoomChangesNothing) {
    CameraZoom& zoom = CityCamera(60, 10);
    Camera& cam = *zoom.GetComponent<Camera>();
    zoom.Zoom();
    zoom.Zoom();  // at once: no second routine
    EXPECT_FLOAT_EQ(cam.fieldOfView, 59);
    Step();
    EXPECT_FLOAT_EQ(cam.fieldOfView, 58);
    Step(40);
    ASSERT_FLOAT_EQ(cam.fieldOfView, 30);

    // After the close-in, a later call does not start it again.
    cam.fieldOfView = 60;
    zoom.transform().SetPosition({4, 10, -2});
    zoom.Zoom();
    Step(5);
    EXPECT_FLOAT_EQ(cam.fieldOfView, 60);
    EXPECT_FLOAT_EQ(zoom.transform().position().y, 10);
}

}  // namespace
}  // namespace pb::test
