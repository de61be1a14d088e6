// The city walker: tank steering from the floating joystick — the vertical value walks
// along the facing (backwards at half speed), the horizontal value turns by 3.5 degrees a
// frame — with its own gravity and the "Walk" parameter.
#include "PlayerTest.h"

#include "player/PlayerMovement.h"

namespace pb::test {
namespace {

class PlayerMovementTest : public PlayerTest {
protected:
    // The walker stands on the floor facing +x (yaw 90), speed 4.
    void LoadCity() {
        LoadSceneText(R"({"objects": [
            {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [400, 1, 400]}]},
            {"name": "Walker", "position": [0, 0.05, 0], "rotation": [0, 90, 0], "components": [
                {"type": "CharacterController", "radius": 0.3, "height": 1.8, "center": [0, 0.9, 0], "skinWidth": 0.05},
                {"type": "Animator", "controller": "Player"},
                {"type": "PlayerMovement", "joystick": "Canvas/Stick", "speedMove": 4}],
             "children": [{"name": "parachute"}]},
            )" + CanvasJson() + "]}", "City");
        Step(20);
    }
    Transform& WalkerT() { return ObjectAt("Walker").transform(); }
    PlayerMovement& Walker() { return ComponentAt<PlayerMovement>("Walker"); }
    int Walk() { return ComponentAt<Animator>("Walker").GetInteger("Walk"); }
};

}  // namespace

TEST_F(PlayerMovementTest, WalksAlongItsFacingAndTurnsByAFixedStepPerFrame) {
    struct Case {
        const char* what;
        Vector2 stick;
        float timeScale;
        float distance;  // along the start facing (+x) in 30 frames
        float turn;      // degrees of yaw in 30 frames
        int walk;
    };
    const Case cases[] = {
        {"full forward", {0, 1}, 1, 2.0f, 0, 2},
        {"light forward", {0, 0.5f}, 1, 1.0f, 0, 1},
        {"past half forward", {0, 0.6f}, 1, 1.2f, 0, 2},
        {"full backward at half speed", {0, -1}, 1, -1.0f, 0, 1},
        {"light backward", {0, -0.2f}, 1, -0.2f, 0, 1},
        {"sideways only: turns on the spot", {1, 0}, 1, 0, 105, 0},
        {"to the other side", {-1, 0}, 1, 0, -105, 0},
        {"sideways at half time scale: the same turn per frame", {1, 0}, 0.5f, 0, 105, 0},
        {"forward at half time scale: half the way", {0, 1}, 0.5f, 1.0f, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadCity();
        ASSERT_TRUE(ComponentAt<CharacterController>("Walker").isGrounded());
        HoldStick();
        ASSERT_EQ(Walk(), 0);
        const Vector3 start = WalkerT().position();
        Time::SetTimeScale(c.timeScale);
        Deflect(c.stick);  // frame 1 of 30
        Step(29);
        const Vector3 moved = WalkerT().position() - start;
        EXPECT_NEAR(moved.x, c.distance, 0.03f);
        EXPECT_NEAR(moved.z, 0, 1e-3f);
        EXPECT_NEAR(Mathf::DeltaAngle(90, WalkerT().eulerAngles().y), c.turn, 1e-2f);
        EXPECT_EQ(Walk(), c.walk);
        Time::SetTimeScale(1);
        InputInjector::Release(0);
        Step();
        EXPECT_EQ(Walk(), 0);
    }
}

TEST_F(PlayerMovementTest, FallsWithoutSteeringAndKeepsItsParachute) {
    LoadCity();
    EXPECT_EQ(Walker().Parachute(), &ObjectAt("Walker/parachute").transform());
    HoldStick();
    Deflect({0.5f, 1});
    WalkerT().SetPosition({0, 4, 0});
    Step();  // the mover still reports the ground of its last move: it steers once more
    const float yaw = WalkerT().eulerAngles().y;
    auto& mover = ComponentAt<CharacterController>("Walker");
    ASSERT_FALSE(mover.isGrounded());
    const Vector3 top = WalkerT().position();
    float previous = Walker().GravityForce();
    int frames = 0;
    while (!mover.isGrounded() && frames < 100) {
        Step();
        ++frames;
        if (!mover.isGrounded()) {
            EXPECT_NEAR(Walker().GravityForce(), previous - 20.0f * kDt, 1e-4f);
        }
        previous = Walker().GravityForce();
    }
    ASSERT_TRUE(mover.isGrounded());
    EXPECT_EQ(Walker().GravityForce(), -1.0f);
    EXPECT_NEAR(WalkerT().position().x, top.x, 1e-4f) << "no steering in the air";
    EXPECT_NEAR(WalkerT().position().z, top.z, 1e-4f);
    EXPECT_NEAR(WalkerT().eulerAngles().y, yaw, 1e-3f) << "no turning in the air";
}

}  // namespace pb::test
