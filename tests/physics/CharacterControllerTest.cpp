// The character mover: grounded flag, sliding along walls, steps, slopes, other
// characters and bodies in the way.
#include "PhysicsScene.h"

#include <cmath>

namespace pb::test {
namespace {

class CharacterControllerTest : public PhysicsTest {
protected:
    // A walker whose capsule bottom is at `feet` (radius 0.3, height 1.8, centre 0.9 up).
    CharacterController& Walker(Vector3 feet, const std::string& name = "Walker") {
        GameObject& go = GameObject::Create(name);
        go.transform().SetPosition(feet + Vector3{0, 0.05f, 0});
        auto& cc = go.AddComponent<CharacterController>();
        cc.radius = 0.3f;
        cc.height = 1.8f;
        cc.center = {0, 0.9f, 0};
        cc.stepOffset = 0.3f;
        cc.skinWidth = 0.05f;
        return cc;
    }

    // Walks like the player: a small downward push while grounded, gravity when not.
    void Walk(CharacterController& cc, Vector3 velocity, int frames) {
        for (int i = 0; i < frames; ++i) {
            fallSpeed_ = cc.isGrounded() ? -1.0f : fallSpeed_ - 20.0f * Time::deltaTime();
            Vector3 v = velocity;
            v.y = fallSpeed_;
            cc.Move(v * Time::deltaTime());
            Step();
        }
    }

    float fallSpeed_ = -1.0f;
};

TEST_F(CharacterControllerTest, LandsAndStaysGroundedOnTheFloor) {
    Floor();
    CharacterController& cc = Walker({0, 1.5f, 0});
    Step();
    Walk(cc, Vector3::zero(), 60);
    EXPECT_TRUE(cc.isGrounded());
    float feet = cc.transform().position().y;
    EXPECT_NEAR(feet, 0.05f, 0.01f) << "the skin width above the floor";
    // Standing and walking both stay grounded every frame.
    for (int i = 0; i < 30; ++i) {
        Walk(cc, i < 15 ? Vector3::zero() : Vector3{2, 0, 0}, 1);
        EXPECT_TRUE(cc.isGrounded()) << "frame " << i;
        EXPECT_TRUE(HasFlag(cc.collisionFlags(), CollisionFlags::Below));
    }
    EXPECT_NEAR(cc.transform().position().y, feet, 0.01f);
    EXPECT_NEAR(cc.velocity().x, 2.0f, 0.05f);
    // Off the edge: no longer grounded, and it falls.
    cc.transform().SetPosition({30, 0.05f, 0});
    Walk(cc, Vector3::zero(), 10);
    EXPECT_FALSE(cc.isGrounded());
    EXPECT_LT(cc.transform().position().y, -0.2f);
}

TEST_F(CharacterControllerTest, SlidesAlongAWallItWalksInto) {
    Floor();
    Box("Wall", {2, 1, 0}, {0.2f, 2, 10});  // inner face at x = 1.9
    CharacterController& cc = Walker({0, 0, 0});
    Walk(cc, Vector3::zero(), 5);
    // Diagonally into the wall: the x part is blocked, the z part slides on.
    Walk(cc, Vector3{3, 0, 3}, 60);
    Vector3 p = cc.transform().position();
    EXPECT_LT(p.x, 1.9f - 0.3f + 0.005f);
    EXPECT_GT(p.x, 1.9f - 0.3f - 0.1f) << "pressed against it";
    EXPECT_GT(p.z, 2.0f) << "slid along it";
    EXPECT_TRUE(HasFlag(cc.collisionFlags(), CollisionFlags::Sides));
    EXPECT_TRUE(cc.isGrounded());
    EXPECT_NEAR(cc.velocity().z, 3.0f, 0.3f);
    // Straight into it: no progress, no sinking, no climbing.
    float x = p.x;
    Walk(cc, Vector3{3, 0, 0}, 20);
    EXPECT_NEAR(cc.transform().position().x, x, 0.01f);
    EXPECT_NEAR(cc.transform().position().y, p.y, 0.01f);
}

TEST_F(CharacterControllerTest, StepsUpLowLedgesButNotTallOnes) {
    struct LedgeCase {
        float height;
        bool climbs;
    };
    const std::vector<LedgeCase> cases = {{0.1f, true}, {0.25f, true}, {0.4f, false}, {0.8f, false}};
    for (const LedgeCase& lc : cases) {
        SCOPED_TRACE(testing::Message() << "ledge " << lc.height);
        engine.reset();
        engine = StartEngine();
        Floor();
        Box("Ledge", {3, lc.height * 0.5f, 0}, {2, lc.height, 4});  // near face at x = 2
        CharacterController& cc = Walker({0, 0, 0});
        Walk(cc, Vector3::zero(), 5);
        Walk(cc, Vector3{2, 0, 0}, 90);
        Vector3 p = cc.transform().position();
        EXPECT_TRUE(cc.isGrounded());
        if (lc.climbs) {
            EXPECT_GT(p.x, 2.5f) << "on the ledge";
            EXPECT_NEAR(p.y, lc.height + 0.05f, 0.02f);
        } else {
            EXPECT_LT(p.x, 2.0f - 0.3f + 0.01f) << "stopped in front of it";
            EXPECT_NEAR(p.y, 0.05f, 0.02f);
        }
    }
}

TEST_F(CharacterControllerTest, WalksUpGentleSlopesButNotSteepOnes) {
    struct SlopeCase {
        float degrees;
        bool climbs;
    };
    const std::vector<SlopeCase> cases = {{20, true}, {60, false}};
    for (const SlopeCase& sc : cases) {
        SCOPED_TRACE(testing::Message() << "slope " << sc.degrees);
        engine.reset();
        engine = StartEngine();
        Floor();
        // A ramp rising along +x from x = 2: a long thin box tilted about z.
        float rad = sc.degrees * Mathf::Deg2Rad;
        float len = 6;
        GameObject& ramp = Box("Ramp", {0, 0, 0}, {len, 0.2f, 4});
        ramp.transform().SetEulerAngles({0, 0, sc.degrees});
        // The lower end of its top face on the floor at x = 2.
        ramp.transform().SetPosition(Vector3{2, 0, 0} - ramp.transform().rotation() * Vector3{-len * 0.5f, 0.1f, 0});
        CharacterController& cc = Walker({0, 0, 0});
        Walk(cc, Vector3::zero(), 5);
        Walk(cc, Vector3{2, 0, 0}, 120);
        float expectedRise = 2.0f * std::tan(rad);  // two metres up the ramp, if it climbs
        if (sc.climbs) {
            EXPECT_GT(cc.transform().position().y, expectedRise);
            EXPECT_TRUE(cc.isGrounded());
        } else {
            EXPECT_LT(cc.transform().position().y, 0.5f);
            EXPECT_LT(cc.transform().position().x, 2.5f);
        }
    }
}

TEST_F(CharacterControllerTest, StopsAtOtherCharactersAndBodiesButNotTriggers) {
    Floor();
    CharacterController& a = Walker({0, 0, 0}, "A");
    CharacterController& b = Walker({2, 0, 0}, "B");
    GameObject& zone = Box("Zone", {0, 1, 3}, {1, 2, 1}, true);
    (void)zone;
    GameObject& crate = Box("Crate", {0, 0.5f, -3}, {1, 1, 1});
    Body(crate, true);
    Walk(a, Vector3::zero(), 5);
    Walk(b, Vector3::zero(), 5);
    Walk(a, Vector3{2, 0, 0}, 30);
    EXPECT_LT(a.transform().position().x, 2.0f - 0.6f + 0.01f) << "the other character blocks";
    EXPECT_NEAR(b.transform().position().x, 2.0f, 1e-4f) << "and is not pushed";
    a.transform().SetPosition({0, 0.05f, 0});
    Walk(a, Vector3{0, 0, 2}, 150);
    EXPECT_GT(a.transform().position().z, 4.0f) << "through the trigger";
    a.transform().SetPosition({0, 0.05f, 0});
    Walk(a, Vector3{0, 0, -2}, 90);
    EXPECT_GT(a.transform().position().z, -2.5f + 0.3f - 0.01f) << "the crate blocks";
}

TEST_F(CharacterControllerTest, GetsOutOfWhatMovesIntoIt) {
    Floor();
    CharacterController& cc = Walker({0, 0, 0});
    Walk(cc, Vector3::zero(), 5);
    // A wall appears half through the capsule.
    Box("Door", {0.3f, 1, 0}, {0.2f, 2, 4});
    Walk(cc, Vector3::zero(), 2);
    EXPECT_LT(cc.transform().position().x, 0.2f - 0.3f + 0.01f);
    EXPECT_NEAR(cc.transform().position().y, 0.05f, 0.02f);
}

TEST_F(CharacterControllerTest, MoveOnAnInactiveControllerDoesNothing) {
    Floor();
    CharacterController& cc = Walker({0, 0, 0});
    cc.gameObject().SetActive(false);
    LogCapture capture;
    EXPECT_EQ(cc.Move({1, 0, 0}), CollisionFlags::None);
    EXPECT_EQ(cc.transform().position().x, 0.0f);
    EXPECT_EQ(capture.Count("not active"), 1);
}

}  // namespace
}  // namespace pb::test
