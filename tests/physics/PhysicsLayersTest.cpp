// The layer collision matrix from the project settings: bodies, triggers, characters and
// rays, and layer changes at run time.
#include "PhysicsScene.h"

namespace pb::test {
namespace {

// Layers 0..3: Default, City, Effects, DestroyedItem. Effects and City never meet, nor do
// DestroyedItem and Default.
const char* kProject = R"({
    "tags": ["Player", "Item"],
    "layers": ["Default", "City", "Effects", "DestroyedItem"],
    "ignoredLayerPairs": [["Effects", "City"], ["DestroyedItem", "Default"]],
    "fixedTimestep": 0.02,
    "maxStepsPerFrame": 8
})";
// The values are positions in the "layers" array above, so reordering the names there needs the
// same change here.
constexpr int kDefault = 0, kCity = 1, kEffects = 2, kDestroyed = 3;

class PhysicsLayersTest : public ProjectFolder, public PhysicsTest {
protected:
    // Bases are built in the order they are declared: ProjectFolder has to write project.json
    // before PhysicsTest is handed its path. Swapped, they would read dir before it exists.
    PhysicsLayersTest() : ProjectFolder(kProject), PhysicsTest(dir.path().string()) {}
};

TEST_F(PhysicsLayersTest, MatrixComesFromTheProject) {
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(kEffects, kCity));
    // The project names this pair once, Effects first, so the reversed question checks that the
    // matrix is symmetric.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(kCity, kEffects));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(kDestroyed, kDefault));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(kEffects, kDefault));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(kCity, kCity));
}

TEST_F(PhysicsLayersTest, BodiesFallThroughIgnoredLayersOnly) {
    struct Case {
        int floorLayer;
        int bodyLayer;
        bool lands;
    };
    const std::vector<Case> cases = {
        {kCity, kDefault, true}, {kCity, kEffects, false}, {kDefault, kEffects, true},
        {kDefault, kDestroyed, false}, {kCity, kDestroyed, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "floor " << c.floorLayer << ", body " << c.bodyLayer);
        // Released first, because assignment alone would start the new engine while the old one
        // still lives.
        engine.reset();
        engine = StartEngine();
        GameObject& floor = Floor();
        floor.layer = c.floorLayer;
        GameObject& ball = Ball("Ball", {0, 1, 0}, 0.25f);
        ball.layer = c.bodyLayer;
        Body(ball);
        auto& log = ball.AddComponent<ContactLog>();
        // Sixty steps are 1.2 s. A ball that lands drops 0.75 m in about 0.4 s and rests at its
        // radius, 0.25; one that meets nothing falls about 7 m, far below the -2 limit.
        Steps(60);
        if (c.lands) {
            EXPECT_NEAR(ball.transform().position().y, 0.25f, 0.05f);
            EXPECT_EQ(log.Collisions(), 1);
        } else {
            EXPECT_LT(ball.transform().position().y, -2.0f);
            EXPECT_EQ(log.Collisions(), 0);
        }
    }
}

TEST_F(PhysicsLayersTest, TriggersIgnoreLayersTheMatrixIgnores) {
    // The zone spans -1 to 1 on each axis, so both balls start inside it and, without gravity,
    // stay there: the layer decides which one is reported.
    GameObject& zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    zone.layer = kCity;
    auto& zoneLog = zone.AddComponent<ContactLog>();
    GameObject& seen = Ball("Seen", {0, 0, 0}, 0.25f);
    Body(seen, false, false);
    GameObject& unseen = Ball("Unseen", {0.5f, 0, 0}, 0.25f);
    unseen.layer = kEffects;
    Body(unseen, false, false);
    Steps(2);
    EXPECT_EQ(zoneLog.Enters(&ColliderOf(seen)), 1);
    EXPECT_EQ(zoneLog.Enters(&ColliderOf(unseen)), 0);
}

TEST_F(PhysicsLayersTest, LayerChangedAtRunTimeTakesEffect) {
    GameObject& floor = Floor();
    floor.layer = kCity;
    GameObject& crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1});
    Body(crate);
    GameObject& zone = Box("Zone", {0, -3, 0}, {4, 2, 4}, true);
    auto& zoneLog = zone.AddComponent<ContactLog>();
    Steps(30);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f) << "resting on the floor";
    // A broken part moved to "Effects" falls through the city floor ...
    crate.layer = kEffects;
    // Forty steps are 0.8 s, about 3.1 m of fall. The zone's top is at y = -2, which the crate's
    // underside passes after 2 m, so the enter falls within this run.
    Steps(40);
    EXPECT_LT(crate.transform().position().y, -1.0f);
    EXPECT_EQ(zoneLog.Enters(&ColliderOf(crate)), 1) << "and still meets what Effects meets";
}

TEST_F(PhysicsLayersTest, ChildColliderLayersCountOnTheirOwn) {
    // One body, two children on different layers: only the child whose layer meets the
    // floor's holds the body up.
    GameObject& floor = Floor();
    floor.layer = kCity;
    GameObject& root = GameObject::Create("Body");
    root.transform().SetPosition({0, 1, 0});
    Body(root);
    // Box sets world positions: the ghost starts at y = 0, already overlapping the floor, and the
    // solid one unit above it. The rigid body keeps that gap, so the solid rests at its half
    // height, 0.25, and the ghost ends at 0.25 - 1 = -0.75.
    GameObject& ghost = Box("Ghost", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, false, &root.transform());
    ghost.layer = kEffects;
    GameObject& solid = Box("Solid", {0, 1, 0}, {0.5f, 0.5f, 0.5f}, false, &root.transform());
    (void)solid;
    Steps(100);
    // The lower "Effects" child sinks into the floor; the upper one rests on it.
    EXPECT_NEAR(solid.transform().position().y, 0.25f, 0.05f);
    EXPECT_NEAR(ghost.transform().position().y, -0.75f, 0.05f);
}

TEST_F(PhysicsLayersTest, RaysFollowTheLayerMaskAndLayerChanges) {
    GameObject& near = Box("Near", {0, 0, 2}, {1, 1, 1});
    near.layer = kEffects;
    GameObject& far = Box("Far", {0, 0, 5}, {1, 1, 1});
    far.layer = kCity;
    RaycastHit hit;
    // No step runs in this test, so the queries themselves must pick up new objects and layer
    // changes. Near's front face is at 2 - 0.5 = 1.5.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit));
    EXPECT_EQ(hit.collider, &ColliderOf(near));
    EXPECT_NEAR(hit.distance, 1.5f, 1e-3f);

    // A mask holds one bit per layer, not the layer's index. With City's bit alone the ray passes
    // Near and meets Far's face at 5 - 0.5 = 4.5.
    int cityOnly = Physics::LayerBit(kCity);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit, 100, cityOnly));
    EXPECT_EQ(hit.collider, &ColliderOf(far));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit, 100, Physics::LayerBit(kDestroyed)));

    near.layer = kCity;  // seen by the next query, no step needed
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit, 100, cityOnly));
    EXPECT_EQ(hit.collider, &ColliderOf(near));

    std::vector<RaycastHit> hits;
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, Vector3::forward(), hits, 100, cityOnly), 2);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].collider, &ColliderOf(near));
    EXPECT_EQ(hits[1].collider, &ColliderOf(far));
}

TEST_F(PhysicsLayersTest, CharactersPassThroughLayersTheyIgnore) {
    Floor().layer = kCity;
    GameObject& wall = Box("Wall", {2, 1, 0}, {0.2f, 2, 4});
    wall.layer = kCity;
    GameObject& w = GameObject::Create("Walker");
    w.transform().SetPosition({0, 1.1f, 0});
    w.layer = kDefault;
    auto& cc = w.AddComponent<CharacterController>();
    cc.radius = 0.3f;
    // Unblocked, the 40 moves would reach x = 4. The wall's near face is at 1.9, so a radius of
    // 0.3 stops the centre at about 1.6. The small downward part of each move keeps the walker on
    // the floor for isGrounded.
    for (int i = 0; i < 40; ++i) {
        cc.Move({0.1f, -0.05f, 0});
        Step();
    }
    EXPECT_LT(w.transform().position().x, 2.0f - 0.1f - 0.3f + 0.01f) << "stopped by the city wall";
    EXPECT_TRUE(cc.isGrounded());
    Steps(1);
    // As an effect it walks through the wall, but it also falls through the city floor.
    w.layer = kEffects;
    // From about x = 1.6 a free move ends near 3.6, past the wall; a blocked one stays short of
    // 2.5.
    cc.Move({2.0f, 0, 0});
    EXPECT_GT(w.transform().position().x, 2.5f);
    cc.Move({0, -0.5f, 0});
    EXPECT_FALSE(cc.isGrounded());
}

TEST_F(PhysicsLayersTest, IgnoreLayerCollisionChangesTheMatrixAtRunTime) {
    GameObject& floor = Floor();
    floor.layer = kCity;
    GameObject& ball = Ball("Ball", {0, 0.25f, 0}, 0.25f);
    Body(ball);
    Steps(20);
    EXPECT_NEAR(ball.transform().position().y, 0.25f, 0.02f);
    // The ball already rests on the floor, so the change has to end a contact in progress, not
    // just prevent a new one.
    Physics::IgnoreLayerCollision(kDefault, kCity);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(kCity, kDefault));
    Steps(40);
    EXPECT_LT(ball.transform().position().y, -1.0f);
}

}  // namespace
}  // namespace pb::test
