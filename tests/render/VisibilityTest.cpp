// The visibility pass: which renderers an active, enabled camera sees.
#include "RenderTest.h"

#include "platform/core/Time.h"
#include "platform/render/HeadlessRenderBackend.h"

namespace pb::test {
namespace {

// Places cameras and renderers, runs a frame with Step() and asks isVisible(). The pass happens
// inside Step(), so a move or a re-enabled part is followed by a step before the answer is
// checked, while bounds() is expected to be right at once.
class VisibilityTest : public RenderTest {
protected:
    // A camera at the origin looking along +z, 60 degrees high, portrait (about 36 degrees
    // wide), clipping at 0.3 and 50.
    Camera& MakeViewer() {
        Camera& cam = MakeCamera("Viewer", {});
        // The cases around the far plane rest on this 50: a unit cube at 50.3 starts at 49.8 and
        // is still seen, one at 60 is not.
        cam.farClipPlane = 50;
        return cam;
    }
};

TEST_F(VisibilityTest, InAndOutOfTheFrustum) {
    struct Case {
        const char* what;
        Vector3 position;
        Vector3 scale;
        bool visible;
    };
    // A unit cube reaches 0.5 from its centre. At depth 10 the view ends 3.25 to the side, so a
    // cube at 3.6 starts at 3.1 and is seen, while one at 4.5 starts at 4.0 and is not. Scaled to
    // 10 wide, a cube at 8 starts at 3. The 0.1 cube ends at 0.15, short of the near plane at 0.3.
    const Case cases[] = {
        {"in front", {0, 0, 10}, {1, 1, 1}, true},
        {"behind", {0, 0, -10}, {1, 1, 1}, false},
        {"beside, to the right", {20, 0, 10}, {1, 1, 1}, false},
        {"beside, to the left", {-20, 0, 10}, {1, 1, 1}, false},
        {"above", {0, 20, 10}, {1, 1, 1}, false},
        {"below", {0, -20, 10}, {1, 1, 1}, false},
        {"beyond the far plane", {0, 0, 60}, {1, 1, 1}, false},
        {"reaching over the far plane", {0, 0, 50.3f}, {1, 1, 1}, true},
        {"closer than the near plane, fully", {0, 0, 0.1f}, {0.1f, 0.1f, 0.1f}, false},
        {"around the camera", {0, 0, 0}, {1, 1, 1}, true},
        // Portrait: the view is narrower than it is high (half width 3.25 at depth 10,
        // half height 5.77).
        {"4.5 to the side at depth 10", {4.5f, 0, 10}, {1, 1, 1}, false},
        {"4.5 up at depth 10", {0, 4.5f, 10}, {1, 1, 1}, true},
        {"centre outside, edge inside", {3.6f, 0, 10}, {1, 1, 1}, true},
        {"centre outside, scaled edge inside", {8, 0, 10}, {10, 1, 1}, true},
    };
    for (const Case& c : cases) {
        // A new engine for each case, so no camera or box of the case before is left and the check
        // before the first pass means something.
        engine.reset();
        engine = StartEngine();
        MakeViewer();
        MeshRenderer& r = MakeRenderer("Box", c.position);
        r.transform().SetLocalScale(c.scale);
        EXPECT_FALSE(r.isVisible()) << c.what << ": not before the first pass";
        Step();
        EXPECT_EQ(r.isVisible(), c.visible) << c.what;
    }
}

TEST_F(VisibilityTest, OnlyEnabledRenderersAndActiveEnabledCamerasCount) {
    Camera& cam = MakeViewer();
    MeshRenderer& r = MakeRenderer("Box", {0, 0, 10});
    Step();
    ASSERT_TRUE(r.isVisible());

    r.SetEnabled(false);
    // Switching off shows at once, without a step; after switching on, the next pass has to find
    // the renderer again.
    EXPECT_FALSE(r.isVisible()) << "a disabled renderer is not drawn";
    Step();
    EXPECT_FALSE(r.isVisible());
    r.SetEnabled(true);
    Step();
    EXPECT_TRUE(r.isVisible());

    cam.SetEnabled(false);
    Step();
    EXPECT_FALSE(r.isVisible()) << "no enabled camera";
    // Enabled again before its object is switched off, so the inactive object alone accounts for
    // the next answer.
    cam.SetEnabled(true);
    cam.gameObject().SetActive(false);
    Step();
    EXPECT_FALSE(r.isVisible()) << "the camera's object is inactive";

    // Another camera, looking at the box from its side.
    MakeCamera("Side", {10, 0, 10}, {0, -90, 0});
    // Turned by -90 degrees, Side looks along -x and has the box 10 units ahead. Viewer is still
    // inactive, so the answer can come only from Side.
    Step();
    EXPECT_TRUE(r.isVisible()) << "any camera will do";

    r.gameObject().SetActive(false);
    EXPECT_FALSE(r.isVisible());
    EXPECT_TRUE(RenderSystem::Get().renderers().empty()) << "an inactive object leaves the render system";
}

TEST_F(VisibilityTest, FollowsMovesAlsoThroughAParent) {
    MakeViewer();
    GameObject& rig = GameObject::Create("Rig");
    rig.transform().SetPosition({0, 0, -30});
    // The position given is in world space even with a parent: -20 under a rig at -30 leaves the
    // box 10 ahead in the rig's own space.
    MeshRenderer& r = MakeRenderer("Box", {0, 0, -20}, "cube", &rig.transform());  // 10 ahead of the rig
    Step();
    ASSERT_FALSE(r.isVisible());

    rig.transform().SetPosition({0, 0, 0});  // the child comes along, 10 in front of the camera
    Step();
    EXPECT_TRUE(r.isVisible());
    ExpectNear(r.bounds().center, {0, 0, 10}, 1e-5f);

    rig.transform().SetEulerAngles({0, 180, 0});  // the child swings round behind the camera
    Step();
    EXPECT_FALSE(r.isVisible());
    EXPECT_LT(r.bounds().center.z, 0.0f);

    // The pass runs while the game is frozen too (the intro holds the time scale at 0).
    Time::SetTimeScale(0);
    // The last answer was false, so getting true after this turn proves that a pass ran with time
    // stopped.
    rig.transform().SetEulerAngles({0, 0, 0});
    Step();
    EXPECT_TRUE(r.isVisible());
}

// No step in this test: bounds() has to follow the transform and the mesh by itself. Extents are
// half sizes, so a unit cube scaled by 4, 1, 2 gives 2, 0.5, 1.
TEST_F(VisibilityTest, BoundsFollowRotationAndScale) {
    MeshRenderer& r = MakeRenderer("Slab", {1, 2, 3});
    r.transform().SetLocalScale({4, 1, 2});
    ExpectNear(r.bounds().extents, {2, 0.5f, 1}, 1e-5f);
    r.transform().SetEulerAngles({0, 90, 0});  // x and z swap
    ExpectNear(r.bounds().extents, {1, 0.5f, 2}, 1e-4f);
    ExpectNear(r.bounds().center, {1, 2, 3}, 1e-5f);
    r.transform().SetEulerAngles({0, 45, 0});
    // At 45 degrees both half sizes add to each horizontal axis: (2 + 1) * 0.707 is about 2.12.
    float diag = (2 + 1) * std::sqrt(0.5f);
    ExpectNear(r.bounds().extents, {diag, 0.5f, diag}, 1e-4f);

    r.mesh = Mesh::Load("plane");  // a new mesh shows at once
    // Half the plane is 5, scaled by 4 and 2 to 20 and 10, so each axis gets 30 * 0.707, about
    // 21.2. The tolerance is wider because the numbers are larger.
    const float planeDiag = (5 * 4 + 5 * 2) * std::sqrt(0.5f);  // the plane is 10 x 10
    ExpectNear(r.bounds().extents, {planeDiag, 0, planeDiag}, 1e-3f);
}

// A renderer's bounds right after something above it changed, with its bounds (and the
// parents' world values) read just before, so that every cached value is in place: each
// case is checked against the box around the eight corners of the mesh's own box, carried
// to the world one by one.
struct BoundsChange {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // or underscores.
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture; they reach the
    // grandparent through the parent.
    void (*change)(Transform& renderer, Transform& parent, Transform& other);
};

// The parameter interface is what gives TEST_P its GetParam(), on top of the visibility fixture.
class BoundsAfterChangeTest : public VisibilityTest, public ::testing::WithParamInterface<BoundsChange> {};

// The box is turned 45 degrees under a parent stretched only in y, which skews it. Sizes and
// angles handled separately would miss that, so the expected box is built from carried corners.
TEST_P(BoundsAfterChangeTest, MatchTheCornersOfTheMeshCarriedToTheWorld) {
    GameObject& grand = GameObject::Create("Grand");
    grand.transform().SetPosition({1, 0, 2});
    GameObject& parent = GameObject::Create("Parent", &grand.transform());
    parent.transform().SetLocalEulerAngles({0, 30, 0});
    parent.transform().SetLocalScale({1, 2, 1});
    GameObject& other = GameObject::Create("Other");
    other.transform().SetPosition({-4, 1, 0});
    other.transform().SetEulerAngles({20, 0, 10});
    other.transform().SetLocalScale({3, 3, 3});
    MeshRenderer& r = MakeRenderer("Box", {0.5f, 0, 0}, "cube", &parent.transform());
    r.transform().SetLocalEulerAngles({0, 0, 45});
    r.transform().SetLocalScale({1, 0.5f, 2});
    (void)r.bounds();
    (void)r.transform().localToWorldMatrix();
    Step();

    GetParam().change(r.transform(), parent.transform(), other.transform());
    // Read before TransformPoint below, so that bounds() is the first to ask after the change and
    // cannot profit from world values refreshed by another call.
    const Bounds got = r.bounds();
    const Bounds local = r.mesh->bounds();
    Bounds want;
    bool first = true;
    for (int k = 0; k < 8; ++k) {
        // The three bits of k pick the signs of x, y and z: k = 5 sets bits 1 and 4 and gives +x,
        // -y, +z. Counting 0 to 7 visits each corner once.
        const Vector3 corner = local.center + Vector3::Scale(local.extents, {k & 1 ? 1.0f : -1.0f, k & 2 ? 1.0f : -1.0f,
                                                                              k & 4 ? 1.0f : -1.0f});
        const Vector3 w = r.transform().TransformPoint(corner);
        // The first corner starts the box with zero size. Growing a default Bounds instead would
        // also take in wherever that one lies, and the result would be too large.
        if (first)
            want = Bounds(w, Vector3::zero());
        else
            want.Encapsulate(w);
        first = false;
    }
    ExpectNear(got.center, want.center, 1e-4f);
    ExpectNear(got.extents, want.extents, 1e-4f);
}

// Each entry becomes one test with a fresh fixture. SetParent's flag decides what is kept: true
// the place in the world, false the local values.
INSTANTIATE_TEST_SUITE_P(
    Changes, BoundsAfterChangeTest,
    ::testing::Values(
        BoundsChange{"GrandparentMoves", [](Transform&, Transform& p, Transform&) { p.parent()->SetPosition({7, 1, -3}); }},
        BoundsChange{"ParentTurns", [](Transform&, Transform& p, Transform&) { p.SetLocalEulerAngles({0, 120, 30}); }},
        BoundsChange{"ParentScales", [](Transform&, Transform& p, Transform&) { p.SetLocalScale({3, 0.5f, 2}); }},
        BoundsChange{"GrandparentScalesThenMoves",
                     [](Transform&, Transform& p, Transform&) {
                         // Two changes with no read between them, so the second arrives while the
                         // first is still unread.
                         p.parent()->SetLocalScale({2, 2, 2});
                         p.parent()->SetPosition({0, 5, 0});
                     }},
        BoundsChange{"ReparentedKeepingItsPlace", [](Transform& r, Transform&, Transform& o) { r.SetParent(&o, true); }},
        BoundsChange{"ReparentedKeepingItsLocalValues",
                     [](Transform& r, Transform&, Transform& o) { r.SetParent(&o, false); }},
        BoundsChange{"ReparentedThenTheNewParentMoves",
                     [](Transform& r, Transform&, Transform& o) {
                         // The position is read between the two changes to bring the world values
                         // up to date under the new parent; the move that follows must make them
                         // stale again.
                         r.SetParent(&o, false);
                         (void)r.position();
                         o.SetPosition({2, 2, 2});
                     }},
        BoundsChange{"MadeARoot", [](Transform& r, Transform&, Transform&) { r.SetParent(nullptr, false); }},
        BoundsChange{"ItsOwnScaleAfterTheParentMoved",
                     [](Transform& r, Transform& p, Transform&) {
                         // The renderer's own change comes on top of a parent's move not yet read;
                         // the bounds have to show both.
                         p.SetPosition({0, 0, 9});
                         r.SetLocalScale({2, 2, 2});
                     }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VisibilityTest, RendererWithoutAMeshIsNeverVisible) {
    MakeViewer();
    MeshRenderer& r = MakeRenderer("Empty", {0, 0, 10});
    // The box is placed straight ahead of the camera, so only the missing mesh can keep it from
    // being seen. Its bounds shrink to a point at the object's position.
    r.mesh = nullptr;
    Step();
    EXPECT_FALSE(r.isVisible());
    ExpectNear(r.bounds().center, {0, 0, 10}, 1e-6f);
    ExpectNear(r.bounds().extents, {0, 0, 0}, 1e-6f);
}

// Without a back end that reads every renderer (headless, drawing nothing), the pass covers
// the renderers asked about and no others; what they read is what a full pass gives.
TEST_F(VisibilityTest, ABackEndThatDrawsNothingCoversTheRenderersAskedAbout) {
    for (const bool countDraws : {true, false}) {
        SCOPED_TRACE(countDraws ? "a back end counting draws" : "a back end drawing nothing");
        engine.reset();
        engine = StartEngine();
        RenderSystem& rs = RenderSystem::Get();
        // Set before the first step, so that the first pass already runs for this back end.
        rs.SetBackend(std::make_unique<HeadlessRenderBackend>(countDraws));
        MakeViewer();
        MeshRenderer& asked = MakeRenderer("Asked", {0, 0, 10});
        MeshRenderer& unasked = MakeRenderer("Unasked", {0, 1, 10});
        EXPECT_FALSE(asked.isVisible()) << "not before the first pass";
        Step();
        // Reads the mask and not isVisible(), because asking that would put the renderer on the
        // watched list. Bit 0 stands for the only camera.
        EXPECT_EQ(unasked.visibleCameraMask(), countDraws ? 1u : 0u) << "only a reading back end needs it";
        // Only `asked` is listed: its question before the first pass counted, reading the other's
        // mask did not.
        ASSERT_EQ(rs.watchedRenderers().size(), 1u);
        EXPECT_TRUE(asked.isVisible());

        // Moved behind the camera, then asked for the first time: a reading back end's pass
        // saw it in front; without one it is answered at once, against the last pass's view.
        unasked.transform().SetPosition({0, 0, -10});
        // True with the counting back end, whose pass still had it in front; false without, where
        // the present position behind the camera is tested.
        EXPECT_EQ(unasked.isVisible(), countDraws);
        unasked.transform().SetPosition({0, 1, 10});
        Step();
        EXPECT_TRUE(unasked.isVisible()) << "covered by every pass from its first question on";

        asked.transform().SetPosition({0, 0, -10});
        Step();
        EXPECT_FALSE(asked.isVisible()) << "behind the camera";
        asked.SetEnabled(false);
        Step();
        // Moved while switched off, so being seen afterwards needs a new pass and not a remembered
        // answer.
        asked.transform().SetPosition({0, 0, 10});
        asked.SetEnabled(true);
        Step();
        EXPECT_TRUE(asked.isVisible()) << "still covered after being switched off and on";
        // Still two entries: switching off and on neither dropped `asked` nor listed it twice.
        EXPECT_EQ(rs.watchedRenderers().size(), 2u);

        // The step lets the destruction take effect before the list is read. `asked` must not be
        // used from here on.
        Object::Destroy(asked.gameObject());
        Step();
        EXPECT_EQ(rs.watchedRenderers(), std::vector<MeshRenderer*>{&unasked}) << "nothing left of a destroyed one";
        EXPECT_TRUE(unasked.isVisible());
    }
}

TEST_F(VisibilityTest, DestroyingCamerasAndRenderersLeavesNothingBehind) {
    Camera& cam = MakeViewer();
    MeshRenderer& r = MakeRenderer("Box", {0, 0, 10});
    MeshRenderer& other = MakeRenderer("Other", {0, 1, 10});
    Step();
    ASSERT_TRUE(other.isVisible());
    Object::Destroy(r.gameObject());
    Step();
    // One is left, and `other` is still seen, so removing one renderer does not disturb its
    // neighbour.
    EXPECT_EQ(RenderSystem::Get().renderers().size(), 1u);
    EXPECT_TRUE(other.isVisible());
    Object::Destroy(cam.gameObject());
    Step();
    EXPECT_TRUE(RenderSystem::Get().cameras().empty());
    // With the last camera gone, the earlier answer must not linger.
    EXPECT_FALSE(other.isVisible());
}

TEST_F(VisibilityTest, SceneDataWithBuiltInAndAssetMeshes) {
    LoadSceneText(R"({"objects": [
        {"name": "Cam", "tag": "MainCamera", "position": [0, 2, -10],
         "components": [{"type": "Camera", "farClipPlane": 30}]},
        {"name": "Seen", "position": [0, 2, 0], "components": [{"type": "MeshRenderer", "mesh": "sphere"}]},
        {"name": "Wedge", "position": [1, 0, 5], "components": [{"type": "MeshRenderer", "mesh": "Wedge"}]},
        {"name": "TooFar", "position": [0, 2, 25], "components": [{"type": "MeshRenderer", "mesh": "cube"}]},
        {"name": "Off", "position": [0, 2, 0], "components": [{"type": "MeshRenderer", "enabled": false, "mesh": "cube"}]},
        {"name": "Hidden", "active": false, "position": [0, 2, 0],
         "components": [{"type": "MeshRenderer", "mesh": "cube"}]}
    ]})");
    Step();
    // A missing object also counts as not visible; one that is found must have a MeshRenderer, as
    // its pointer is used unchecked.
    auto visible = [](const char* name) {
        GameObject* go = SceneManager::GetActiveScene().FindRoot(name);
        return go && go->GetComponent<MeshRenderer>()->isVisible();
    };
    EXPECT_TRUE(visible("Seen"));
    EXPECT_TRUE(visible("Wedge"));
    // The camera stands at z = -10 and sees 30 far, so its view ends at z = 20; this cube starts
    // at 24.5. Off and Hidden sit exactly where Seen does, which leaves their switches as the only
    // difference.
    EXPECT_FALSE(visible("TooFar"));
    EXPECT_FALSE(visible("Off"));
    EXPECT_FALSE(visible("Hidden"));
    // The wedge's bounds come from its file: 2 x 3 x 4 from its corner at the object.
    Bounds b = SceneManager::GetActiveScene().FindRoot("Wedge")->GetComponent<MeshRenderer>()->bounds();
    // The object's position is the lowest corner, not the centre: (1, 0, 5) plus 2, 3, 4 gives (3,
    // 3, 9).
    ExpectNear(b.min(), {1, 0, 5}, 1e-5f);
    ExpectNear(b.max(), {3, 3, 9}, 1e-5f);
}

}  // namespace
}  // namespace pb::test
