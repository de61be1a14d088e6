// Contacts in a scene that replaced another one inside the same engine.
#include "physics/PhysicsScene.h"

namespace pb::test {
namespace {

class SceneSwitchContactsTest : public PhysicsTest {};

// Each round replaces the scene and sends a fresh ball through a fresh trigger zone: the
// zone must hear the ball come in once, whatever the scenes before it held.
TEST_F(SceneSwitchContactsTest, FreshSceneReportsTriggerEnterEveryRound) {
    for (int round = 0; round < 6; ++round) {
        engine->SwitchScene("Round" + std::to_string(round), [](Scene&) {});
        GameObject& zone = Box("Zone", {0, 0, 0}, {1, 1, 1}, true);
        GameObject& ball = Ball("Ball", {-3, 0, 0}, 0.25f);
        Body(ball, false, false).SetVelocity({5, 0, 0});
        auto& log = zone.AddComponent<ContactLog>();
        Steps(90);
        EXPECT_EQ(log.Enters(), 1) << "round " << round;
        EXPECT_EQ(log.Exits(), 1) << "round " << round;
    }
}

}  // namespace
}  // namespace pb::test
