// Close quarters in the sandbox arena, with the game's own templates: the player stands
// still and one bot starts a short step in front of it. The brawler, whose hand range
// reaches past its throw range, winds up and punches: the "Attack" state, its punch pillow
// out, and the player loses a hit point to the punch, with no pillow thrown. A thrower at
// the same distance throws instead and never punches.
#include "support/EngineTest.h"
#include "support/TextFiles.h"

#include "camera/LightLookAt.h"
#include "damage/HPController.h"
#include "platform/ui/Image.h"  // before EmojeSwitcher.h, whose inline Hpbar() needs it
#include "enemies/EmojeSwitcher.h"
#include "enemies/EnemyController.h"
#include "enemies/PillowEnemySwitcher.h"
#include "platform/animation/Animator.h"
#include "platform/assets/Resources.h"
#include "platform/core/Random.h"
#include "platform/io/DataFolder.h"
#include "player/PlayerController.h"
#include "progress/LevelsController.h"
#include "progress/SystemData.h"

#include <gtest/gtest.h>

#include <string>

namespace pb::test {
namespace {

constexpr const char* kGameAssets = "../../assets";
constexpr int kFps = 60;

class CloseQuarters : public EngineTest {
protected:
    CloseQuarters() : EngineTest(kGameAssets) {
        DataFolder::SetPath(dir.path());
        SystemData::Instance = nullptr;
        LevelsController::Instance = nullptr;
        PlayerController::Instance = nullptr;
        EnemyController::winStatusE = false;
        EmojeSwitcher::emojeSwitchers.clear();
        Time::SetTimeScale(1);
        Random::InitState(4);
    }
    ~CloseQuarters() override {
        Time::SetTimeScale(1);
        DataFolder::SetPath({});
        SystemData::path.clear();
    }

    // The sandbox arena with its player, camera and store, without its spawner and its
    // scripted finger: nobody touches the screen, so the player neither walks nor attacks.
    GameObject& OpenArena() {
        Json doc = Json::parse(ReadText(Assets::Root() / "scenes" / "FightSandbox.json"));
        Json kept = Json::array();
        for (Json& o : doc["objects"])
            if (o.value("name", "") != "Spawner" && o.value("name", "") != "Sandbox") kept.push_back(o);
        doc["objects"] = kept;
        LoadSceneText(doc.dump(), "FightSandbox");
        for (GameObject* root : SceneManager::GetActiveScene().roots())
            if (root->name == "Player") return *root;
        throw std::runtime_error("no player in the sandbox");
    }

    // One bot wired as the spawner wires it, `distance` in front of the player, facing it.
    EnemyController& Spawn(const std::string& enemy, GameObject& player, float distance) {
        const Vector3 at = player.transform().position() + Vector3(0, 0, distance);
        GameObject& bot = Instantiate(Resources::RequirePrefab("Enemies/" + enemy), at, Quaternion::Euler(0, 180, 0));
        GameObject& display = Instantiate(Resources::RequirePrefab("Emoji/EmojeDisplay"), at + Vector3(0, 3.511f, 0),
                                          Quaternion::identity());
        auto* emoji = display.GetComponent<EmojeSwitcher>();
        emoji->enemy = bot.transform();
        auto* controller = bot.GetComponent<EnemyController>();
        controller->player = player;
        controller->emojeSwitcher = *emoji;
        controller->SetThrowAcc(100, 0);
        HPController* hp = bot.GetComponentInChildren<HPController>();
        hp->bar = *emoji->Hpbar();
        hp->hpCount = 50;
        return *controller;
    }

    TempDir dir;
};

struct CloseCase {
    const char* enemy;
    bool punches;  // else it throws
};

class CloseQuartersCase : public CloseQuarters, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseQuartersCase, ABotAStepAwayPunchesOnlyWhereItsHandOutReachesItsThrow) {
    const CloseCase c = GetParam();
    GameObject& player = OpenArena();
    HPController& playerHp = *player.GetComponent<HPController>();
    constexpr float kDistance = 1.8f;
    EnemyController& bot = Spawn(c.enemy, player, kDistance);
    ASSERT_EQ(bot.handAttackDist >= kDistance && bot.throwAttackDist < kDistance, c.punches)
        << "the distance no longer sits in the bot's punch band";

    const float startHp = playerHp.hpCount;
    bool attackState = false, throwState = false, punchPillowOut = false;
    bool thrown = false;           // a throw pillow has left the hand
    float hpWhenFirstThrown = -1;  // the player's hit points when that happened
    Step();
    Animator& animator = *bot.GetComponent<Animator>();
    PillowEnemySwitcher& pillows = *bot.GetComponentInChildren<PillowEnemySwitcher>();
    GameObject* firstThrowPillow = pillows.throwP.Get();
    // Up to the end of the first attack: the longest wind-up and the whole punch hold.
    const int frames = static_cast<int>((EnemyController::punchWindUpMax + EnemyController::punchHold + 0.5f) * kFps);
    for (int i = 0; i < frames && (i == 0 || bot.isInAttack); ++i) {
        Step();
        attackState |= animator.IsInState("Attack");
        throwState |= animator.IsInState("Throw");
        punchPillowOut |= pillows.bitP->activeSelf();
        if (!thrown && pillows.throwP.Get() != firstThrowPillow) {
            thrown = true;
            hpWhenFirstThrown = playerHp.hpCount;
        }
    }

    EXPECT_FALSE(bot.isInAttack) << "the first attack did not end in time";
    if (c.punches) {
        EXPECT_TRUE(attackState);
        EXPECT_TRUE(punchPillowOut);
        EXPECT_FALSE(throwState);
        EXPECT_FALSE(thrown);
        EXPECT_EQ(playerHp.hpCount, startHp - 1) << "the punch lands once";
    } else {
        EXPECT_TRUE(throwState);
        EXPECT_TRUE(thrown);
        EXPECT_FALSE(attackState);
        EXPECT_FALSE(punchPillowOut);
        EXPECT_EQ(hpWhenFirstThrown, startHp) << "nothing hurt the player before the first throw";
    }
}

INSTANTIATE_TEST_SUITE_P(Bots, CloseQuartersCase,
                         ::testing::Values(CloseCase{"Enemy_04", true}, CloseCase{"Enemy_01", false}),
                         [](const auto& info) { return std::string(info.param.enemy); });

}  // namespace
}  // namespace pb::test
