// The scripted player keeps to the floor: with a gap in the floor between the player and the
// bot (water with a kill volume in it), it walks round the gap on the navigation mesh's
// route instead of straight into it, and reaches the bot with the fight still open.
//   Pool:   a pool in the middle of the way, open on both sides.
//   Trench: a trench across the whole way but for a strip on the east side.
// And it does not stay pressed against what the route does not know of:
//   Jam:    a wall 7 wide across the way that is not part of the navigation mesh.
//   Ledge:  the player starts on a box 1.1 high (as when pushed up onto a parapet) and
//           has to step down from it.
#include "AutopilotTest.h"

#include "autopilot/FightPilot.h"
#include "platform/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace pb::test {
namespace {

class FloorEdgeTest : public AutopilotTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(FloorEdgeTest, ThePilotWalksRoundAGapAndReachesTheBot) {
    Open(GetParam(), 1, 0);
    Step();
    ASSERT_NE(PlayerController::Instance.Get(), nullptr);
    const Vector3 bot = SceneManager::GetActiveScene().FindRoot("Enemy")->transform().position();
    std::mt19937 rng(7);
    Finger stick(0), tapper(1);
    FightPilot pilot(rng, stick, tapper);

    float lowest = 1;
    float distance = 100;
    for (int i = 0; i < 60 * 12 && distance > 4.5f; ++i) {
        stick.Tick();
        tapper.Tick();
        pilot.Tick();
        Step();
        const Vector3 p = PlayerController::Instance->transform().position();
        lowest = std::min(lowest, p.y);
        distance = std::hypot(bot.x - p.x, bot.z - p.z);
    }
    EXPECT_LT(distance, 4.5f) << "the player never came within throwing range of the bot";
    EXPECT_FALSE(SceneController::isLose) << "the player fell into the gap";
    EXPECT_GT(lowest, -0.1f) << "the player left the floor";
}

INSTANTIATE_TEST_SUITE_P(Gaps, FloorEdgeTest,
                         ::testing::Values("Pool", "Trench", "Jam", "Ledge"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace pb::test
