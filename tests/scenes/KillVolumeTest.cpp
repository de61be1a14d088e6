// The kill volume: the player entering it loses the fight at once, bots are left alone, and
// anything else that enters vanishes. First on a small fixture (bodies dropped into the
// volume), then in the shipped arena (the player falls off the floor).
#include "scenes/ScenesTest.h"

#include "damage/HPController.h"
#include "platform/physics/Physics.h"

namespace pb::test {
namespace {

struct DropCase {
    const char* tag;
    bool staysActive;
    bool playerLoses;
};

class KillVolumeDropTest : public ScenesTest, public ::testing::WithParamInterface<DropCase> {};

// A body tagged as given falls from above into a kill volume on the ground.
TEST_P(KillVolumeDropTest, ReactsToWhatFallsIn) {
    const DropCase c = GetParam();
    LoadSceneText(std::string(R"({"objects": [
        {"name": "Kill", "position": [0, 0, 0], "components": [
            {"type": "BoxCollider", "isTrigger": true, "size": [10, 2, 10]}, {"type": "ObjectDestroyer"}]},
        {"name": "Thing", "tag": ")") + c.tag + R"(", "position": [0, 4, 0], "components": [
            {"type": "Rigidbody", "mass": 1}, {"type": "SphereCollider", "radius": 0.3}]},
        {"name": "Bystander", "tag": "PillowPl", "position": [20, 4, 0], "components": [
            {"type": "Rigidbody", "mass": 1}, {"type": "SphereCollider", "radius": 0.3}]}
    ]})");
    // Down to the volume's middle, or switched off on the way in.
    ASSERT_TRUE(StepUntil([] {
        const GameObject& thing = ObjectAt("Thing");
        return !thing.activeSelf() || thing.transform().position().y < 0.5f;
    }, 3.0f));
    StepSeconds(0.1f);
    EXPECT_EQ(ObjectAt("Thing").activeSelf(), c.staysActive);
    EXPECT_EQ(SceneController::isLose, c.playerLoses);
    EXPECT_EQ(PlayerController::loseStatus, c.playerLoses);
    EXPECT_EQ(EnemyController::winStatusE, c.playerLoses);  // the bots dance only over the player
    EXPECT_TRUE(ObjectAt("Bystander").activeSelf());              // outside the volume: untouched
}

INSTANTIATE_TEST_SUITE_P(Tags, KillVolumeDropTest,
                         ::testing::Values(DropCase{"Player", true, true}, DropCase{"Enemy", true, false},
                                           DropCase{"PillowPl", false, false}, DropCase{"PillowEn", false, false},
                                           DropCase{"Item", false, false}, DropCase{"Untagged", false, false}),
                         [](const auto& info) { return std::string(info.param.tag); });

// In Parking the player, put beyond the east wall, falls into the volume below
// the floor: the fight is lost at once and the lose window opens 2.5 s later, without a
// hit point lost and without an error line.
TEST_F(ScenesTest, ThePlayerFallingOffTheArenaLosesTheFight) {
    LogCapture log;
    EnterArena("Parking", 3);
    const float hp = ComponentAt<HPController>("Player").hpCount;
    ObjectAt("Player").transform().SetPosition({16, 0.05f, 0});
    Physics::SyncTransforms();
    ASSERT_TRUE(StepUntil([] { return SceneController::Instance->IsGameOver(); }, 3.0f))
        << "the player never reached the kill volume";
    EXPECT_LT(ObjectAt("Player").transform().position().y, -5.0f);
    EXPECT_TRUE(ObjectAt("Player").activeSelf());
    EXPECT_EQ(ComponentAt<HPController>("Player").hpCount, hp);
    EXPECT_EQ(SystemData::GetTotalLvl(), 3);  // a lost fight keeps the level
    ASSERT_TRUE(StepUntil([] { return ObjectAt("FightCanvas/LoseWindow").activeInHierarchy(); }, 3.0f));
    EXPECT_FALSE(ObjectAt("FightCanvas/WinWindow").activeInHierarchy());
    EXPECT_EQ(log.Count("ERROR: "), 0);
    EXPECT_EQ(log.LinesAt(LogLevel::Error), std::vector<std::string>{});
}

}  // namespace
}  // namespace pb::test
