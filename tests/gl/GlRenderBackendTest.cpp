// The GL back end drawing real frames offscreen, checked pixel by pixel.
#include "GlTest.h"

#include "platform/render/BlobShadow.h"
#include "platform/render/MeshShapes.h"
#include "platform/render/OverlayPass.h"
#include "platform/render/ParticleSystem.h"

#include <epoxy/gl.h>

#include <functional>
#include <vector>

namespace pb::test {
namespace {

using Pixel = FrameCapture::Image::Pixel;

const Color kSky{0.2f, 0.4f, 0.8f, 1};

// Where a world point lands in the frame, in whole pixels.
void PixelOf(const Camera& cam, Vector3 world, int& x, int& y) {
    Vector3 s = cam.WorldToScreenPoint(world);
    x = static_cast<int>(s.x);
    y = static_cast<int>(s.y);
}

class GlRenderBackendTest : public GlTest {
protected:
    // Pixels of the middle row that are not the background.
    static int CoveredWidth(const FrameCapture::Image& img, Color background) {
        int n = 0;
        for (int x = 0; x < img.width; ++x)
            if (!Near(img.At(x, img.height / 2), background, 12)) ++n;
        return n;
    }
};

TEST_F(GlRenderBackendTest, LitCubeCoversTheCentreInItsColourAndTheCornersKeepTheClearColour) {
    const Color colours[] = {{0.9f, 0.2f, 0.2f, 1}, {0.2f, 0.8f, 0.3f, 1}, {0.5f, 0.5f, 0.5f, 1}, {1, 0.85f, 0.1f, 1}};
    Camera& cam = MakeCamera("Camera", {0, 0, -4}, kSky);
    MakeLight({0, 0, 1});  // along the view: the cube's near face turns straight at it
    MeshRenderer& cube = MakeShape("Cube", {0, 0, 0}, colours[0]);
    for (Color c : colours) {
        cube.sharedMaterial()->color = c;
        FrameCapture::Image img = DrawFrame();
        ASSERT_EQ(img.width, kWidth);
        ASSERT_EQ(img.height, kHeight);
        for (auto [x, y] : {std::pair{kWidth / 2, kHeight / 2}, {kWidth / 2 - 4, kHeight / 2 + 4}, {kWidth / 2 + 4, kHeight / 2 - 4}})
            EXPECT_TRUE(Near(img.At(x, y), c)) << "at " << x << "," << y << ": " << Describe(img.At(x, y));
        for (auto [x, y] : {std::pair{0, 0}, {kWidth - 1, 0}, {0, kHeight - 1}, {kWidth - 1, kHeight - 1}})
            EXPECT_TRUE(Near(img.At(x, y), kSky, 2)) << "corner " << x << "," << y << ": " << Describe(img.At(x, y));
    }
    EXPECT_EQ(gl->lastStats().meshDraws, 1);
    (void)cam;
}

TEST_F(GlRenderBackendTest, ShadingFollowsTheLight) {
    // The camera sees the cube's -z face (normal towards the camera).
    struct Case {
        const char* what;
        bool light;
        Vector3 shining;   // direction the light shines along
        float expected;    // brightness of the face, times the material colour
    };
    const float oblique = kAmbient + kLight * std::cos(60 * Mathf::Deg2Rad);
    const Case cases[] = {
        {"straight at the face", true, {0, 0, 1}, 1.0f},
        {"at 60 degrees to the face's normal", true, {std::sin(60 * Mathf::Deg2Rad), 0, std::cos(60 * Mathf::Deg2Rad)}, oblique},
        {"across the face", true, {1, 0, 0}, kAmbient},
        {"from behind the cube", true, {0, 0, -1}, kAmbient},
        {"no light at all", false, {}, kAmbient},
    };
    const Color material{0.8f, 0.8f, 0.8f, 1};
    for (const Case& c : cases) {
        FreshEngine();
        MakeCamera("Camera", {0, 0, -4}, kSky);
        if (c.light) MakeLight(c.shining);
        MakeShape("Cube", {0, 0, 0}, material);
        FrameCapture::Image img = DrawFrame();
        const Pixel p = img.At(kWidth / 2, kHeight / 2);
        EXPECT_TRUE(Near(p, material * c.expected)) << c.what << ": " << Describe(p) << ", expected "
                                                   << std::lround(0.8f * c.expected * 255);
    }
}

TEST_F(GlRenderBackendTest, CameraWithHigherDepthDrawsOnTop) {
    const Color kGround{0.9f, 0.9f, 0.2f, 1}, kTop{0.1f, 0.7f, 0.3f, 1};
    const Color red{0.9f, 0.1f, 0.1f, 1}, blue{0.1f, 0.1f, 0.9f, 1};
    MakeLight({0, 0, 1});
    // Two cubes far apart, one in front of each camera.
    MakeShape("Red", {0, 0, 0}, red);
    MakeShape("Blue", {100, 0, 0}, blue);
    // Made in the opposite order of their depths: the order of drawing is by depth alone.
    Camera& top = MakeCamera("Top", {100, 0, -4}, kTop, 5);
    Camera& under = MakeCamera("Under", {0, 0, -4}, kGround, -1);

    struct Case {
        const char* what;
        CameraClearFlags topClear;
        Vector2 topOrigin, topSize;
        Color centre, corner;         // at the centre, and at the bottom-left corner
        Color leftMiddle;             // at the middle of the left edge
    };
    const Case cases[] = {
        {"top clears everything", CameraClearFlags::SolidColor, {0, 0}, {1, 1}, blue, kTop, kTop},
        {"top clears depth only: its cube over the other's background", CameraClearFlags::Depth, {0, 0}, {1, 1}, blue,
         kGround, kGround},
        {"top keeps to the right half", CameraClearFlags::SolidColor, {0.5f, 0}, {0.5f, 1}, blue, kGround, red},
    };
    for (const Case& c : cases) {
        top.clearFlags = c.topClear;
        top.viewportOrigin = c.topOrigin;
        top.viewportSize = c.topSize;
        // The right-half case: the bottom cube at the left edge's middle, the top camera's
        // cube in the middle of its own half.
        under.transform().SetPosition(c.topSize.x < 1 ? Vector3{0.8f, 0, -4} : Vector3{0, 0, -4});
        FrameCapture::Image img = DrawFrame();
        const int cx = static_cast<int>((c.topOrigin.x + 0.5f * c.topSize.x) * kWidth);
        EXPECT_TRUE(Near(img.At(cx, kHeight / 2), c.centre)) << c.what << ": centre " << Describe(img.At(cx, kHeight / 2));
        EXPECT_TRUE(Near(img.At(0, 0), c.corner, 2)) << c.what << ": corner " << Describe(img.At(0, 0));
        EXPECT_TRUE(Near(img.At(2, kHeight / 2), c.leftMiddle)) << c.what << ": left " << Describe(img.At(2, kHeight / 2));
    }
    EXPECT_EQ(gl->lastStats().cameras, 2);
}

TEST_F(GlRenderBackendTest, DrawsOnlyWhatTheVisibilityPassSaw) {
    // The pass runs with the cube out of view; the cube then moves into view before the
    // frame is drawn. Drawing has to follow the pass, not the cube's new place.
    MakeCamera("Camera", {0, 0, -4}, kSky);
    MakeLight({0, 0, 1});
    MeshRenderer& cube = MakeShape("Cube", {0, 0, -20}, {0.9f, 0.1f, 0.1f, 1});
    RenderSystem& rs = RenderSystem::Get();

    for (bool passAfterMove : {false, true}) {
        cube.transform().SetPosition({0, 0, -20});
        rs.UpdateVisibility();
        ASSERT_FALSE(cube.isVisible());
        cube.transform().SetPosition({0, 0, 0});
        if (passAfterMove) rs.UpdateVisibility();
        rs.Render();
        FrameCapture::Image img = FrameCapture::Read(kWidth, kHeight);
        int covered = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (!Near(img.At(x, y), kSky, 2)) ++covered;
        if (passAfterMove)
            EXPECT_GT(covered, 100) << "seen by the pass: drawn";
        else
            EXPECT_EQ(covered, 0) << "culled by the pass: no pixel of it";
        EXPECT_EQ(gl->lastStats().meshDraws, passAfterMove ? 1 : 0);
    }
}

TEST_F(GlRenderBackendTest, FieldOfViewSetsTheSizeOnScreen) {
    Camera& cam = MakeCamera("Camera", {0, 0, -4}, kSky);
    MakeLight({0, 0, 1});
    MakeShape("Cube", {0, 0, 0}, {0.9f, 0.1f, 0.1f, 1});
    int previous = kWidth + 1;
    for (float fov : {30.0f, 45.0f, 60.0f, 90.0f}) {
        cam.fieldOfView = fov;
        FrameCapture::Image img = DrawFrame();
        const int width = CoveredWidth(img, kSky);
        // The near face's edges as the camera projects them.
        int x0, x1, y;
        PixelOf(cam, {-0.5f, 0, -0.5f}, x0, y);
        PixelOf(cam, {0.5f, 0, -0.5f}, x1, y);
        EXPECT_NEAR(width, x1 - x0, 2) << "field of view " << fov;
        EXPECT_LT(width, previous) << "a wider view shows the cube smaller (" << fov << ")";
        previous = width;
    }
}

TEST_F(GlRenderBackendTest, BlobShadowDarkensTheGroundUnderACharacterOnly) {
    const Color ground{0.6f, 0.8f, 0.6f, 1};
    // Looking down at the floor from above, at an angle.
    Camera& cam = MakeCamera("Camera", {0, 6, -6}, kSky);
    cam.transform().SetEulerAngles({45, 0, 0});
    MakeLight({0, -1, 1});
    MeshRenderer& floor = MakeShape("Floor", {0, 0, 0}, ground, "plane");
    (void)floor;
    GameObject& hero = GameObject::Create("Hero");
    BlobShadow& blob = hero.AddComponent<BlobShadow>();
    blob.radius = 1.0f;
    blob.opacity = 0.5f;

    struct Case {
        const char* what;
        float height;  // of the character above the floor
        bool enabled;
        bool darker;
    };
    const Case cases[] = {
        {"standing on the floor", 0.0f, true, true},
        {"jumping, still low", 1.0f, true, true},
        {"above the fade height", 5.0f, true, false},
        {"shadow disabled", 0.0f, false, false},
    };
    int ux, uy, fx, fy;
    PixelOf(cam, {0, 0, 0}, ux, uy);   // under the character
    PixelOf(cam, {0, 0, 2.5f}, fx, fy);  // bare floor, further back
    for (const Case& c : cases) {
        hero.transform().SetPosition({0, c.height, 0});
        blob.SetEnabled(c.enabled);
        FrameCapture::Image img = DrawFrame();
        const Pixel under = img.At(ux, uy), bare = img.At(fx, fy);
        if (c.darker) {
            EXPECT_LT(under.g + 20, bare.g) << c.what << ": " << Describe(under) << " vs " << Describe(bare);
        } else {
            EXPECT_NEAR(under.g, bare.g, 3) << c.what << ": " << Describe(under) << " vs " << Describe(bare);
        }
        EXPECT_EQ(gl->lastStats().blobShadows, c.darker ? 1 : 0) << c.what;
    }
}

TEST_F(GlRenderBackendTest, ParticlesAreRoundBillboardsFacingTheCamera) {
    // One large still particle in front of cameras that look at it from different sides:
    // a billboard covers the same round patch from every side, a flat quad would not.
    const Vector3 views[] = {{0, 0, -4}, {4, 0, 0}, {0, 4, 0.001f}};
    GameObject& fx = GameObject::Create("Puff");
    ParticleSystem& ps = fx.AddComponent<ParticleSystem>();
    ps.main.playOnAwake = false;
    ps.main.startSpeed = 0;
    ps.main.startSize = 1.0f;
    ps.main.startLifetime = 100;
    ps.main.startColor = {1, 1, 1, 1};
    ps.shape.radius = 0;
    ps.emission.rateOverTime = 0;
    ps.Emit(1);
    Camera& cam = MakeCamera("Camera", views[0], kSky);
    for (Vector3 v : views) {
        cam.transform().SetPosition(v);
        cam.transform().LookAt(Vector3{0, 0, 0});
        FrameCapture::Image img = DrawFrame();
        ASSERT_EQ(gl->lastStats().particles, 1);
        EXPECT_TRUE(Near(img.At(kWidth / 2, kHeight / 2), Color::white())) << "centre " << Describe(img.At(kWidth / 2, kHeight / 2));
        // Round: covered straight across its middle, not at the corner of its square.
        int x, y, rx, ry;
        PixelOf(cam, {0, 0, 0}, x, y);
        PixelOf(cam, cam.transform().right() * 0.3f, rx, ry);
        EXPECT_TRUE(Near(img.At(rx, ry), Color::white(), 30)) << "0.3 to the right: " << Describe(img.At(rx, ry));
        PixelOf(cam, (cam.transform().right() + cam.transform().up()) * 0.45f, rx, ry);
        EXPECT_TRUE(Near(img.At(rx, ry), kSky, 2)) << "the square's corner: " << Describe(img.At(rx, ry));
    }
}

// Paints a square in the bottom-left corner of the surface, as the interface would.
class CornerOverlay final : public OverlayPass {
public:
    void Draw(Vector2 size) override {
        ++calls;
        lastSize = size;
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 10, 10);
        glClearColor(1, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }
    int calls = 0;
    Vector2 lastSize{};
};

TEST_F(GlRenderBackendTest, OverlayPassDrawsOverEveryCamera) {
    MakeCamera("Low", {0, 0, -4}, kSky, 0);
    Camera& high = MakeCamera("High", {0, 0, -4}, {0.1f, 0.7f, 0.3f, 1}, 3);
    CornerOverlay overlay;
    gl->SetOverlayPass(&overlay);
    FrameCapture::Image img = DrawFrame();
    EXPECT_EQ(overlay.calls, 1);
    EXPECT_EQ(overlay.lastSize.x, kWidth);
    EXPECT_EQ(overlay.lastSize.y, kHeight);
    EXPECT_TRUE(Near(img.At(3, 3), {1, 0, 1, 1}, 1)) << Describe(img.At(3, 3));
    EXPECT_TRUE(Near(img.At(30, 30), high.backgroundColor, 2)) << Describe(img.At(30, 30));
    gl->SetOverlayPass(nullptr);
    img = DrawFrame();
    EXPECT_EQ(overlay.calls, 1);
    EXPECT_TRUE(Near(img.At(3, 3), high.backgroundColor, 2)) << Describe(img.At(3, 3));
}

TEST_F(GlRenderBackendTest, MeshWithoutNormalsIsLitFlat) {
    // A square facing the camera, made without normals: its faces get their own.
    Mesh m;
    m.name = "BareSquare";
    m.vertices = {{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}};
    m.triangles = {0, 1, 2, 0, 2, 3};
    MakeCamera("Camera", {0, 0, -4}, kSky);
    MakeLight({0, 0, 1});
    MeshRenderer& r = MakeShape("Square", {0, 0, 0}, {0.2f, 0.6f, 0.9f, 1});
    r.mesh = Mesh::Create(m);
    FrameCapture::Image img = DrawFrame();
    EXPECT_TRUE(Near(img.At(kWidth / 2, kHeight / 2), {0.2f, 0.6f, 0.9f, 1})) << Describe(img.At(kWidth / 2, kHeight / 2));
}


TEST_F(GlRenderBackendTest, RenderersSharingAMeshEachKeepTheirOwnColourScaleAndOrder) {
    // One mesh, several renderers: drawn in one instanced call, each must still get its own
    // colour, its own (non-uniform) scale with normals kept normal, and see-through ones
    // blend far to near whatever order they were made in.
    struct Case {
        const char* what;
        bool nearMadeFirst;  // the see-through pair: which one was created first
    };
    const Case cases[] = {{"near one made first", true}, {"far one made first", false}};
    const Color left{0.9f, 0.2f, 0.2f, 1}, right{0.2f, 0.3f, 0.9f, 1};
    for (const Case& c : cases) {
        FreshEngine();
        Camera& cam = MakeCamera("Camera", {0, 0, -6}, kSky);
        MakeLight({0, 0, 1});
        // Squashed and stretched: the front face still turns straight at the light.
        MakeShape("Left", {-0.9f, 1.5f, 0}, left).transform().SetLocalScale({0.8f, 0.5f, 2.0f});
        MakeShape("Right", {0.9f, 1.5f, 0}, right).transform().SetLocalScale({0.8f, 1.5f, 0.3f});
        // A see-through pair below: half-opaque white in front of half-opaque black.
        const Color nearColour{1, 1, 1, 0.5f}, farColour{0, 0, 0, 0.5f};
        auto makeNear = [&] { MakeShape("Near", {0, -1.5f, -1}, nearColour); };
        auto makeFar = [&] { MakeShape("Far", {0, -1.5f, 1}, farColour).transform().SetLocalScale({2, 2, 0.2f}); };
        if (c.nearMadeFirst) makeNear(), makeFar();
        else makeFar(), makeNear();

        FrameCapture::Image img = DrawFrame();
        auto at = [&](Vector3 world) {
            const Vector3 s = cam.WorldToScreenPoint(world);
            return img.At(static_cast<int>(s.x), static_cast<int>(s.y));
        };
        EXPECT_TRUE(Near(at({-0.9f, 1.5f, -1}), left)) << c.what << ": left " << Describe(at({-0.9f, 1.5f, -1}));
        EXPECT_TRUE(Near(at({0.9f, 1.5f, -0.15f}), right)) << c.what << ": right " << Describe(at({0.9f, 1.5f, -0.15f}));
        // White at half over (black at half over sky); the other order would give black on top.
        const Color sky = kSky;
        const Color behind{sky.r * 0.5f, sky.g * 0.5f, sky.b * 0.5f, 1};
        const Color expected{0.5f + behind.r * 0.5f, 0.5f + behind.g * 0.5f, 0.5f + behind.b * 0.5f, 1};
        EXPECT_TRUE(Near(at({0, -1.5f, -1.5f}), expected, 10)) << c.what << ": see-through " << Describe(at({0, -1.5f, -1.5f}));
        EXPECT_EQ(gl->lastStats().meshDraws, 4) << c.what;
        EXPECT_EQ(gl->lastStats().drawCalls, 2) << c.what << ": one call for the opaque pair, one for the see-through";
    }
}

TEST_F(GlRenderBackendTest, ALargeSurfaceUnderAnotherIsNotShadedWhereTheOtherCovers) {
    // Two large surfaces, one hiding part of the other: a wall with a panel in front of it
    // seen level, and a floor with a tile lying on it seen from above, the floor's centre
    // nearer the camera than the tile's. A small box near the camera shares the wall's and
    // the floor's mesh. Drawn as fragment counts, every pixel is shaded once, whichever
    // surface was made first.
    struct Case {
        const char* what;
        bool fromAbove;
        bool coveredFirst;  // the wall or floor made before the panel or tile
    };
    const Case cases[] = {{"wall made first, seen level", false, true},
                          {"panel made first, seen level", false, false},
                          {"floor made first, seen from above", true, true},
                          {"tile made first, seen from above", true, false}};
    GlRenderBackend::Settings counting = DefaultSettings();
    counting.countFragments = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreshEngine(counting);
        Camera& cam = MakeCamera("Camera", c.fromAbove ? Vector3{0, 9, -5} : Vector3{0, 0, -6}, kSky);
        if (c.fromAbove) cam.transform().LookAt({0, 0, 1});
        MakeLight({0, 0, 1});
        Vector3 onTop, onCovered;  // a point on the covering surface, one on the covered beside it
        std::function<void()> covered, cover;
        if (c.fromAbove) {
            MakeShape("Box", {2.5f, 0.5f, -2}, kSky);
            covered = [] { MakeShape("Floor", {0, -0.5f, -2}, kSky).transform().SetLocalScale({16, 1, 16}); };
            cover = [] { MakeShape("Tile", {0, 0.05f, 2}, kSky, "roundedbox").transform().SetLocalScale({6, 0.1f, 6}); };
            onTop = {0, 0.1f, 2};
            onCovered = {-1, 0, -2.5f};
        } else {
            MakeShape("Box", {0.9f, 2.0f, -1}, kSky);
            covered = [] { MakeShape("Wall", {0, 0, 2}, kSky).transform().SetLocalScale({12, 12, 1}); };
            cover = [] { MakeShape("Panel", {0, 0, 1.4f}, kSky, "roundedbox").transform().SetLocalScale({6, 6, 0.2f}); };
            onTop = {-0.5f, -1.5f, 1.3f};
            onCovered = {0, -3.8f, 1.5f};
        }
        if (c.coveredFirst) covered(), cover();
        else cover(), covered();

        const FrameCapture::Image img = DrawFrame();
        auto count = [&](Vector3 world) {
            const Vector3 s = cam.WorldToScreenPoint(world);
            return static_cast<int>(img.At(static_cast<int>(s.x), static_cast<int>(s.y)).r);
        };
        EXPECT_EQ(count(onTop), 1) << "where the panel or tile covers";
        EXPECT_EQ(count(onCovered), 1) << "the wall or floor beside it";
        int most = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) most = std::max(most, static_cast<int>(img.At(x, y).r));
        EXPECT_EQ(most, 1) << "every surface here is convex and the hiding ones go first: no pixel is shaded twice";
        EXPECT_EQ(gl->lastStats().meshDraws, 3);
    }
    // Counting off again: the scene's own colours (the floor faces the light straight on).
    gl->settings().countFragments = false;
    const FrameCapture::Image img = DrawFrame();
    EXPECT_FALSE(img.At(kWidth / 2, kHeight / 2).r <= 2 && img.At(kWidth / 2, kHeight / 2).b == 0)
        << "a count, not a picture: " << Describe(img.At(kWidth / 2, kHeight / 2));
}

TEST_F(GlRenderBackendTest, RoundShapesFewPixelsAcrossTakeAStandInThatCoversTheSamePixels) {
    // The same shape drawn as the built-in (which may take a stand-in) and as a copy of the
    // full mesh (never does): the pixels covered must agree but for a thin rim.
    struct Case {
        const char* what;
        const char* mesh;
        float distance;   // of the camera from the shape
        float ortho;      // > 0: an orthographic camera of this half-height
        bool standIn;     // drawn with a coarser stand-in
    };
    const Case cases[] = {
        {"sphere close up", "sphere", 1.6f, 0, false},
        {"sphere a little away", "sphere", 8, 0, true},
        {"sphere far away", "sphere", 30, 0, true},
        {"stub far away", "stub", 30, 0, true},
        {"ball close up", "ball", 2.5f, 0, false},
        {"cube far away: not round, drawn as it is", "cube", 30, 0, false},
        {"sphere in a wide orthographic view", "sphere", 6, 20, true},
        {"sphere in a close orthographic view", "sphere", 6, 0.6f, false},
    };
    Camera& cam = MakeCamera("Camera", {0, 0, -4}, kSky);
    MakeLight({0, 0, 1});
    const Color colour{0.9f, 0.3f, 0.2f, 1};
    MeshRenderer& shape = MakeShape("Shape", {0, 0, 0}, colour);
    auto covered = [](const FrameCapture::Image& img, std::vector<bool>& out) {
        out.assign(static_cast<size_t>(img.width * img.height), false);
        int n = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x)
                if (!Near(img.At(x, y), kSky, 12)) out[static_cast<size_t>(y * img.width + x)] = true, ++n;
        return n;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cam.transform().SetPosition({0, 0, -c.distance});
        cam.orthographic = c.ortho > 0;
        cam.orthographicSize = c.ortho;
        const auto builtin = Mesh::Builtin(c.mesh);
        shape.mesh = builtin;
        std::vector<bool> a, b;
        const int coveredA = covered(DrawFrame(), a);
        const GlRenderBackend::Stats first = gl->lastStats();
        EXPECT_EQ(first.coarserDraws, c.standIn ? 1 : 0);
        if (c.standIn) EXPECT_LT(first.triangles, builtin->triangleCount());
        else EXPECT_EQ(first.triangles, builtin->triangleCount());

        Mesh copy = *builtin;
        copy.name = "copy";
        shape.mesh = Mesh::Create(std::move(copy));
        const int coveredB = covered(DrawFrame(), b);
        EXPECT_EQ(gl->lastStats().coarserDraws, 0) << "a mesh that is not the built-in is drawn as it is";
        EXPECT_EQ(gl->lastStats().triangles, builtin->triangleCount());

        ASSERT_GT(coveredB, 0);
        int differing = 0;
        for (size_t i = 0; i < a.size(); ++i) differing += a[i] != b[i];
        // A rim as wide as the outline may stray, all round the outline, bounds what can flip.
        const float radius = std::sqrt(static_cast<float>(coveredB) / Mathf::PI);
        EXPECT_LE(differing, static_cast<int>(2 * Mathf::PI * radius * MeshShapes::kOutlinePixels) + 3)
            << coveredA << " pixels covered with the stand-in, " << coveredB << " with the full mesh";
    }
}

TEST_F(GlRenderBackendTest, TheSurfaceIsClearedOnceUnlessTheFirstCameraLeavesSomeOfItUncleared) {
    // What no camera clears shows the back end's clear colour, never last frame's pixels;
    // when the first camera clears all of the surface that is the one clear of the frame.
    const Color clearColour{0.7f, 0.1f, 0.6f, 1}, stale{0.1f, 0.9f, 0.9f, 1};
    struct Case {
        const char* what;
        CameraClearFlags flags;
        Vector2 origin, size;
        int clears;
        bool clearColourAtLeftEdge;  // at the middle of the left edge
    };
    const Case cases[] = {
        {"camera over all of the surface", CameraClearFlags::SolidColor, {0, 0}, {1, 1}, 1, false},
        {"camera on the right half", CameraClearFlags::SolidColor, {0.5f, 0}, {0.5f, 1}, 2, true},
        {"camera a pixel short of the left edge", CameraClearFlags::SolidColor, {0.02f, 0}, {0.98f, 1}, 2, true},
        {"camera clearing depth only", CameraClearFlags::Depth, {0, 0}, {1, 1}, 2, true},
        {"camera clearing nothing", CameraClearFlags::Nothing, {0, 0}, {1, 1}, 1, true},
    };
    GlRenderBackend::Settings settings;
    settings.clearColor = clearColour;
    FreshEngine(settings);
    Camera& cam = MakeCamera("Camera", {0, 0, -4}, kSky);
    for (const Case& c : cases) {
        // Something else on the surface first, which the frame must not leave showing.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(stale.r, stale.g, stale.b, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        cam.clearFlags = c.flags;
        cam.viewportOrigin = c.origin;
        cam.viewportSize = c.size;
        FrameCapture::Image img = DrawFrame();
        EXPECT_EQ(gl->lastStats().clears, c.clears) << c.what;
        const Pixel left = img.At(0, kHeight / 2), right = img.At(kWidth - 1, kHeight / 2);
        EXPECT_TRUE(Near(left, c.clearColourAtLeftEdge ? clearColour : kSky, 2)) << c.what << ": left " << Describe(left);
        const bool camColour = c.flags == CameraClearFlags::SolidColor;
        EXPECT_TRUE(Near(right, camColour ? kSky : clearColour, 2)) << c.what << ": right " << Describe(right);
    }
}

}  // namespace
}  // namespace pb::test
