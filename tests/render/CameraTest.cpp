// Camera projections, screen/world conversions, the main camera choice and drawing order.
#include "RenderTest.h"

#include "platform/input/Screen.h"
#include "platform/render/HeadlessRenderBackend.h"

#include <cmath>
#include <functional>

namespace pb::test {
namespace {

// Adds nothing to RenderTest; it gives these tests their own suite name.
class CameraTest : public RenderTest {};

// Half the height of the view at distance 1 for the default 60 degree vertical field of view,
// about 0.577. At distance 10 the top edge is therefore about 5.77 above the centre.
const float kTan30 = std::tan(30.0f * Mathf::Deg2Rad);
// Width over height of the 1080 by 1920 reference screen, 0.5625. Expected values built from it
// hold only while no other screen size is set.
const float kPortrait = 1080.0f / 1920.0f;

TEST_F(CameraTest, DefaultsAndAspectComeFromTheReferenceScreenHeadless) {
    Camera& cam = MakeCamera("Cam", {});
    EXPECT_FLOAT_EQ(cam.fieldOfView, 60.0f);
    EXPECT_EQ(cam.pixelWidth(), 1080);
    EXPECT_EQ(cam.pixelHeight(), 1920);
    EXPECT_NEAR(cam.aspect(), kPortrait, 1e-6f);

    // A window's size replaces it, for projections too.
    Screen::SetSize(1920, 1080);
    EXPECT_NEAR(cam.aspect(), 1920.0f / 1080.0f, 1e-6f);
    EXPECT_EQ(cam.pixelWidth(), 1920);
    // The vertical field of view is fixed, so a wider screen shows more to the sides: 5.77 times
    // 16/9 is about 10.26, which must land on pixel 1920.
    const float edgeX = 10 * kTan30 * 1920.0f / 1080.0f;
    EXPECT_NEAR(cam.WorldToScreenPoint({edgeX, 0, 10}).x, 1920.0f, 0.05f);
    EXPECT_NEAR(cam.WorldToScreenPoint({0, 10 * kTan30, 10}).y, 1080.0f, 0.05f);
    // Without a window's size the reference screen counts again, which the height of 1920 below
    // confirms.
    Screen::ResetSize();
    EXPECT_EQ(cam.pixelHeight(), 1920);
}

// Known points: the centre, the edges of the vertical field of view and of the (narrower,
// portrait) horizontal one, for a camera at the origin and for turned cameras.
TEST_F(CameraTest, WorldToScreenPointHitsKnownPixels) {
    struct Case {
        const char* what;
        Vector3 camPos, camEuler;
        bool ortho;
        Vector3 world;
        Vector3 screen;
    };
    // The right edge of the view at distance 10 on the portrait screen: 5.77 times 0.5625, about
    // 3.25.
    const float edgeX = 10 * kTan30 * kPortrait;
    // Camera turned +90 about y looks along +x; its right is then -z.
    const float rightOfCentre = 540.0f + 540.0f * (1.0f / 10.0f) / (kTan30 * kPortrait);
    // Screen y grows upwards from 0 at the bottom, and z is the depth in world units. For the
    // camera turned to +x, the point {10, 0, -1} is 10 ahead and 1 to the right, so x is about 540
    // + 166 = 706. The orthographic rows rely on a default half height of 5, which makes the half
    // width 2.81 at whatever depth.
    const Case cases[] = {
        {"centre", {}, {}, false, {0, 0, 10}, {540, 960, 10}},
        {"top edge", {}, {}, false, {0, 10 * kTan30, 10}, {540, 1920, 10}},
        {"bottom edge", {}, {}, false, {0, -10 * kTan30, 10}, {540, 0, 10}},
        {"right edge", {}, {}, false, {edgeX, 0, 10}, {1080, 960, 10}},
        {"left edge", {}, {}, false, {-edgeX, 0, 10}, {0, 960, 10}},
        {"depth is along forward", {1, 2, 3}, {}, false, {1, 2, 23}, {540, 960, 20}},
        {"turned to +x: ahead", {}, {0, 90, 0}, false, {10, 0, 0}, {540, 960, 10}},
        {"turned to +x: -z is right", {}, {0, 90, 0}, false, {10, 0, -1}, {rightOfCentre, 960, 10}},
        {"looking down", {0, 10, 0}, {90, 0, 0}, false, {0, 0, 0}, {540, 960, 10}},
        {"orthographic top", {}, {}, true, {0, 5, 10}, {540, 1920, 10}},
        {"orthographic right, any depth", {}, {}, true, {5 * kPortrait, 0, 3}, {1080, 960, 3}},
    };
    for (const Case& c : cases) {
        Camera& cam = MakeCamera(c.what, c.camPos, c.camEuler);
        cam.orthographic = c.ortho;
        ExpectNear(cam.WorldToScreenPoint(c.world), c.screen, 0.05f, c.what);
        // Switched off so that the cameras of earlier cases do not stay active beside the next
        // one.
        cam.gameObject().SetActive(false);
    }
}

// The camera stands at z = 5 and looks along -z: the origin is 5 in front of it and z = 10 is 5
// behind. Callers can thus tell from the sign whether a point is in front.
TEST_F(CameraTest, PointsBehindTheCameraHaveNegativeDepth) {
    Camera& cam = MakeCamera("Cam", {0, 0, 5}, {0, 180, 0});  // looks along -z
    EXPECT_NEAR(cam.WorldToViewportPoint({0, 0, 0}).z, 5.0f, 1e-4f);
    EXPECT_NEAR(cam.WorldToViewportPoint({0, 0, 10}).z, -5.0f, 1e-4f);
}

// ScreenPointToRay and WorldToScreenPoint, ScreenToWorldPoint and WorldToScreenPoint undo
// each other for turned perspective and orthographic cameras.
TEST_F(CameraTest, ScreenAndWorldConversionsRoundTrip) {
    struct CamCase {
        Vector3 pos, euler;
        bool ortho;
        float fov;
    };
    const CamCase cams[] = {
        {{0, 0, 0}, {0, 0, 0}, false, 60},
        {{3, 12, -7}, {35, 140, 10}, false, 32},
        {{-2, 5, 1}, {80, -30, 0}, false, 90},
        {{4, 4, 4}, {20, 45, 0}, true, 60},
    };
    // The centre, two opposite corners and some uneven points; mistakes in scale, offset or axis
    // direction would show at different ones.
    const Vector2 screens[] = {{540, 960}, {0, 0}, {1080, 1920}, {100, 1700}, {1000, 30}, {333, 777}};
    for (const CamCase& cc : cams) {
        Camera& cam = MakeCamera("Cam", cc.pos, cc.euler);
        cam.orthographic = cc.ortho;
        cam.orthographicSize = 7;
        cam.fieldOfView = cc.fov;
        for (Vector2 s : screens) {
            Ray ray = cam.ScreenPointToRay({s.x, s.y, 0});
            EXPECT_NEAR(ray.direction.magnitude(), 1.0f, 1e-5f);
            // The ray starts on the near plane.
            EXPECT_NEAR(cam.WorldToViewportPoint(ray.origin).z, cam.nearClipPlane, 1e-3f);
            // The distance runs along the ray, which slants away from the forward axis off centre,
            // so it is not the depth. That is why x and y are compared here but not z.
            for (float d : {0.0f, 1.0f, 15.0f, 200.0f}) {
                Vector3 back = cam.WorldToScreenPoint(ray.GetPoint(d));
                EXPECT_NEAR(back.x, s.x, 0.05f) << "ray distance " << d;
                EXPECT_NEAR(back.y, s.y, 0.05f) << "ray distance " << d;
            }
            // Here z is the depth along the camera's forward axis, so the full point, depth
            // included, must come back.
            for (float z : {0.5f, 8.0f, 90.0f}) {
                Vector3 world = cam.ScreenToWorldPoint({s.x, s.y, z});
                ExpectNear(cam.WorldToScreenPoint(world), {s.x, s.y, z}, 0.05f);
            }
        }
        // The middle of the screen is the one place where the ray must run straight along the
        // camera's forward direction, in both projections.
        Ray centre = cam.ScreenPointToRay({540, 960, 0});
        ExpectNear(centre.direction, cam.transform().forward(), 1e-4f);
        cam.gameObject().SetActive(false);
    }
}

TEST_F(CameraTest, ViewAndProjectionMatricesAgreeWithTheConversions) {
    Camera& cam = MakeCamera("Cam", {2, 3, -4}, {15, 60, 5});
    cam.nearClipPlane = 0.5f;
    cam.farClipPlane = 80.0f;
    // The two matrices must undo each other, so their product is the identity up to rounding.
    Matrix4x4 both = cam.worldToCameraMatrix() * cam.cameraToWorldMatrix();
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(both.m[i], Matrix4x4::identity().m[i], 1e-5f);

    const Matrix4x4 viewProj = cam.projectionMatrix() * cam.worldToCameraMatrix();
    const Vector3 points[] = {{2, 3, 10}, {9, -1, 20}, {-5, 8, 4}, {2.5f, 3.2f, -3.0f}};
    for (Vector3 p : points) {
        Vector3 vp = cam.WorldToViewportPoint(p);
        // Points at or behind the camera are left out, because the division by depth gives them no
        // meaningful place on the screen.
        if (vp.z <= 0) continue;
        Vector3 ndc = viewProj.MultiplyPoint(p);
        // The projection gives -1 to 1 across the screen and the viewport 0 to 1, so -1 becomes 0,
        // 0 becomes 0.5 and 1 becomes 1.
        EXPECT_NEAR(0.5f * (ndc.x + 1), vp.x, 1e-4f);
        EXPECT_NEAR(0.5f * (ndc.y + 1), vp.y, 1e-4f);
        // Depth maps to -1 at the near plane and 1 at the far one.
        float n = cam.nearClipPlane, f = cam.farClipPlane;
        // With planes at 0.5 and 80 the first term is about 1.0126. At depth 0.5 the second is
        // about 2.0126, giving -1; at depth 80 it is about 0.0126, giving 1.
        EXPECT_NEAR(ndc.z, (f + n) / (f - n) - 2 * f * n / ((f - n) * vp.z), 1e-4f);
    }
}

// The frustum holds exactly the points whose viewport position lies on the screen and
// whose depth lies between the clip planes.
TEST_F(CameraTest, FrustumHoldsWhatTheViewportShows) {
    for (bool ortho : {false, true}) {
        Camera& cam = MakeCamera("Cam", {1, 2, 3}, {25, -70, 0});
        cam.orthographic = ortho;
        cam.nearClipPlane = 1;
        cam.farClipPlane = 40;
        // Taken after the projection and clip planes are set, since this local value does not
        // follow later changes to the camera.
        Frustum f = cam.frustum();
        // A fixed seed gives the same points on each run, so a failure can be repeated.
        uint32_t seed = 12345;
        auto next = [&] {
            // Unsigned arithmetic wraps by definition, which the generator depends on. The upper
            // 24 bits are then divided by 2 to the power of 24, giving a value from 0 up to but
            // not including 1 that a float holds exactly.
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float>(seed >> 8) / 16777216.0f;
        };
        int inside = 0;
        for (int i = 0; i < 4000; ++i) {
            // Around the camera, in a box a little larger than the view volume's reach.
            const float half = ortho ? 12.0f : 45.0f;
            Vector3 p = cam.transform().position() +
                        Vector3{next() * 2 - 1, next() * 2 - 1, next() * 2 - 1} * half;
            Vector3 vp = cam.WorldToViewportPoint(p);
            // The limits 1 and 40 repeat the clip planes set above; change them together.
            bool shown = vp.x >= 0 && vp.x <= 1 && vp.y >= 0 && vp.y <= 1 && vp.z >= 1 && vp.z <= 40;
            // The distance to the nearest screen edge in viewport units. Points within a
            // thousandth of an edge or a clip plane are skipped, because rounding may put them on
            // different sides in the two calculations.
            float margin = Mathf::Min(Mathf::Min(Mathf::Abs(vp.x), Mathf::Abs(vp.x - 1)),
                                      Mathf::Min(Mathf::Abs(vp.y), Mathf::Abs(vp.y - 1)));
            if (margin < 1e-3f || Mathf::Abs(vp.z - 1) < 1e-3f || Mathf::Abs(vp.z - 40) < 1e-3f) continue;
            EXPECT_EQ(f.Contains(p), shown) << "point " << p.x << ", " << p.y << ", " << p.z << (ortho ? " ortho" : "");
            inside += shown;
        }
        EXPECT_GT(inside, 50);  // the sample reaches well into the view volume
        cam.gameObject().SetActive(false);
    }
}

// Which camera is "main": tagged first, else the earliest enabled, else none.
TEST_F(CameraTest, MainCameraChoice) {
    struct Case {
        const char* what;
        // Run after a new engine has started, so the order of the calls inside decides which
        // camera was enabled first.
        std::function<void()> build;
        const char* expected;  // name of the main camera's object, or nullptr
    };
    const Case cases[] = {
        {"no camera", [] {}, nullptr},
        {"the tagged one, even when enabled later",
         [] {
             MakeCamera("Plain", {});
             MakeCamera("Tagged", {}, {}, Camera::kMainCameraTag);
         },
         "Tagged"},
        {"none tagged: the earliest enabled",
         [] {
             MakeCamera("First", {});
             MakeCamera("Second", {});
         },
         "First"},
        {"a tagged camera whose component is off does not count",
         [] {
             MakeCamera("Plain", {});
             MakeCamera("Tagged", {}, {}, Camera::kMainCameraTag).SetEnabled(false);
         },
         "Plain"},
        {"a tagged camera on an inactive object does not count",
         [] {
             MakeCamera("Plain", {});
             MakeCamera("Tagged", {}, {}, Camera::kMainCameraTag).gameObject().SetActive(false);
         },
         "Plain"},
        {"under an inactive parent does not count either",
         [] {
             GameObject& rig = GameObject::Create("Rig");
             GameObject& go = GameObject::Create("Tagged", &rig.transform());
             go.tag = Camera::kMainCameraTag;
             go.AddComponent<Camera>();
             MakeCamera("Plain", {});
             // The tagged object itself stays active and was enabled before Plain; only its parent
             // is switched off. It must still lose, so the choice depends on the state of the
             // whole chain of parents.
             rig.SetActive(false);
         },
         "Plain"},
        {"two tagged: the earliest enabled; switching it off and on makes it the latest",
         [] {
             Camera& a = MakeCamera("TaggedA", {}, {}, Camera::kMainCameraTag);
             MakeCamera("TaggedB", {}, {}, Camera::kMainCameraTag);
             // Going inactive takes the camera out of the running and coming back puts it behind
             // TaggedB, so the order follows the latest enabling, not creation.
             a.gameObject().SetActive(false);
             a.gameObject().SetActive(true);
         },
         "TaggedB"},
        {"the fight camera hidden: the win camera takes over",
         [] {
             Camera& fight = MakeCamera("FightCam", {}, {}, Camera::kMainCameraTag);
             Camera& win = MakeCamera("WinCam", {});
             // The win camera carries no tag. It can be chosen at the end because the tagged fight
             // camera is inactive by then and no other camera is left.
             win.gameObject().SetActive(false);
             fight.gameObject().SetActive(false);
             win.gameObject().SetActive(true);
         },
         "WinCam"},
    };
    for (const Case& c : cases) {
        // The old engine goes, with its objects, before the next one starts, so no camera of an
        // earlier case can be chosen.
        engine.reset();
        engine = StartEngine();
        c.build();
        Camera* main = Camera::main();
        if (!c.expected) {
            EXPECT_EQ(main, nullptr) << c.what;
        } else {
            // Stops the test on a null result, as the next line reads through the pointer.
            ASSERT_NE(main, nullptr) << c.what;
            EXPECT_EQ(main->gameObject().name, c.expected) << c.what;
        }
    }
}

TEST_F(CameraTest, DestroyedMainCameraIsGoneAtTheEndOfTheFrame) {
    Camera& cam = MakeCamera("Cam", {}, {}, Camera::kMainCameraTag);
    Object::Destroy(cam.gameObject());
    EXPECT_EQ(Camera::main(), &cam);  // destroys wait for the end of the frame
    Step();
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_TRUE(Camera::allCameras().empty());
}

TEST_F(CameraTest, CamerasFromSceneDataAndDrawingOrderByDepth) {
    // The backend is replaced before the frame is stepped and told to count draws, since the
    // checks below read its camera order and its counts.
    RenderSystem::Get().SetBackend(std::make_unique<HeadlessRenderBackend>(/*countDraws=*/true));
    // The objects are listed out of depth order on purpose: Overlay with depth 2 comes first.
    // Fight and SameDepthAsFight give no depth, so they share the default and test how a tie is
    // settled.
    LoadSceneText(R"({"objects": [
        {"name": "Overlay", "components": [{"type": "Camera", "depth": 2, "clearFlags": "Depth"}]},
        {"name": "Fight", "tag": "MainCamera", "position": [0, 5, -10],
         "components": [{"type": "Camera", "fieldOfView": 40, "nearClipPlane": 0.5, "farClipPlane": 200,
                         "backgroundColor": "#102030"}]},
        {"name": "Backdrop", "components": [{"type": "Camera", "depth": -1, "orthographic": true,
                                              "orthographicSize": 3}]},
        {"name": "SameDepthAsFight", "components": [{"type": "Camera"}]},
        {"name": "Box", "position": [0, 5, 0], "components": [{"type": "MeshRenderer", "mesh": "cube"}]}
    ]})");
    Camera* main = Camera::main();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->gameObject().name, "Fight");
    EXPECT_FLOAT_EQ(main->fieldOfView, 40.0f);
    EXPECT_FLOAT_EQ(main->nearClipPlane, 0.5f);
    EXPECT_FLOAT_EQ(main->farClipPlane, 200.0f);
    // Blue is the last pair of the hex colour: 0x30 is 48, and 48 / 255 is about 0.188.
    EXPECT_NEAR(main->backgroundColor.b, 0x30 / 255.0f, 1e-6f);

    Step();
    auto* backend = dynamic_cast<HeadlessRenderBackend*>(&RenderSystem::Get().backend());
    ASSERT_NE(backend, nullptr);
    EXPECT_EQ(backend->framesRendered(), 1);
    std::vector<std::string> order;
    for (const Camera* c : backend->lastCameraOrder()) order.push_back(c->gameObject().name);
    // Lower depths draw first, so -1 leads and 2 comes last. Of the two cameras with equal depth,
    // the one listed first in the scene draws first.
    EXPECT_EQ(order, (std::vector<std::string>{"Backdrop", "Fight", "SameDepthAsFight", "Overlay"}));
    // The box sits 10 in front of the fight camera; the others at the origin have it inside
    // them or beside them: only what each one sees is drawn by it.
    const auto& counts = backend->lastDrawCounts();
    // The counts are indexed like the camera order above: 0 is Backdrop, 1 Fight, 2
    // SameDepthAsFight and 3 Overlay. A wrong size has to stop the test before they are indexed.
    ASSERT_EQ(counts.size(), 4u);
    EXPECT_EQ(counts[1], 1);  // Fight
    // orthographicSize is half the height, so this view reaches from -3 to 3, while the box is
    // centred at a height of 5.
    EXPECT_EQ(counts[0], 0);  // Backdrop: orthographic, 3 high, looking along +z from the origin
    EXPECT_EQ(counts[2], 0);  // the box is far above their view
    EXPECT_EQ(counts[3], 0);
}

}  // namespace
}  // namespace pb::test
