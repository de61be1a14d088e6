// The scripted player in small scenes: steering to the bot, the end-of-fight windows, the
// menu's purchases and play.
#include "AutopilotTest.h"

#include "autopilot/FightPilot.h"
#include "damage/HPController.h"
#include "player/PlayerAttack.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/input/Screen.h"
#include "platform/ui/Joystick.h"
#include "progress/GameMath.h"
#include "ui/UpgradePanel.h"
#include "ui/WinLayout.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace pb::test {
namespace {

Vector3 PlayerPosition() { return PlayerController::Instance->transform().position(); }
Vector3 BotPosition() {
    return SceneManager::GetActiveScene().FindRoot("Enemy")->transform().position();
}
float DistanceToBot() {
    Vector3 d = BotPosition() - PlayerPosition();
    return std::sqrt(d.x * d.x + d.z * d.z);
}

TEST_F(AutopilotTest, FightPilotHoldsTheJoystickAndWalksThePlayerUpToTheBotThenLetsGo) {
    Open("Parking", 1, 0);
    Step();
    ASSERT_NE(PlayerController::Instance.Get(), nullptr);
    const float start = DistanceToBot();
    std::mt19937 rng(7);
    Finger stick(0), tapper(1);
    FightPilot pilot(rng, stick, tapper);

    float closest = start;
    bool deflectedTowardsBot = false;
    for (int i = 0; i < 60 * 6; ++i) {
        stick.Tick();
        tapper.Tick();
        pilot.Tick();
        Step();
        closest = std::min(closest, DistanceToBot());
        // The bot is straight ahead (+z) and the camera looks along +z: "up" on the stick.
        const Joystick& joy = *PlayerController::Instance->joystick;
        if (joy.Vertical() > 0.9f && std::fabs(joy.Horizontal()) < 0.1f) deflectedTowardsBot = true;
    }
    EXPECT_TRUE(deflectedTowardsBot);
    // Well inside the throwing range (5 m in the fixture), not on top of the bot.
    EXPECT_LT(DistanceToBot(), 4.5f);
    EXPECT_GT(closest, 1.0f);
    // The attack fires on a released stick here: standing at the bot, the finger is up.
    EXPECT_FALSE(pilot.Steering());
    EXPECT_EQ(PlayerController::Instance->joystick->Direction().x, 0);
}

// A scene's own scripted player uses the pilot for the stick alone, pressed at a fixed point
// and with a finger that keeps still: walking straight at the bot holds the finger on one
// spot from before the joystick shows, and its moves on that spot still steer.
TEST_F(AutopilotTest, FightPilotOnAFixedPointWithAStillFingerWalksThePlayerUpToTheBot) {
    Open("Parking", 1, 0);
    Step();
    ASSERT_NE(PlayerController::Instance.Get(), nullptr);
    const PlayerController& pc = *PlayerController::Instance;
    Finger stick(0);
    FightPilot pilot(stick);
    const Vector2 press{static_cast<float>(Screen::width()) * 0.5f,
                        static_cast<float>(Screen::height()) * 0.25f};  // on the stick's lower half
    pilot.pressPoint = press;
    pilot.dragPixels = 150;
    pilot.wobbleUnits = 0;

    pilot.Fight(pc.transform(), pc.playerAttack.Get(), nullptr);  // no joystick needed to find the point
    EXPECT_TRUE(pilot.Steering());
    EXPECT_EQ(stick.Position().x, press.x);
    EXPECT_EQ(stick.Position().y, press.y);
    bool deflectedTowardsBot = false;
    for (int i = 0; i < 60 * 6 && pilot.Steering(); ++i) {
        Step();
        pilot.Fight(pc.transform(), pc.playerAttack.Get(), nullptr);
        if (pilot.Steering()) {
            // The bot is straight ahead (+z) and the camera looks along +z: straight up.
            EXPECT_EQ(stick.Position().x, press.x);
            EXPECT_FLOAT_EQ(stick.Position().y, press.y + 150);
        }
        if (pc.joystick->Vertical() > 0.9f) deflectedTowardsBot = true;
    }
    EXPECT_TRUE(deflectedTowardsBot);
    EXPECT_LT(DistanceToBot(), 4.5f);
    EXPECT_FALSE(pilot.Steering());
    EXPECT_EQ(pilot.BoostTaps(), 0);
}

// The scripted finger is measured on the joystick's canvas, so the pilot steers alike on
// every screen: on the window's 540 x 960 and on the reference screen (a headless run's) the
// stick reads the same input and the player walks the same path, frame for frame.
TEST_F(AutopilotTest, FightPilotSteersAlikeOnTheWindowAndOnTheReferenceScreen) {
    struct Frame {
        Vector2 stick;
        Vector3 player;
    };
    auto play = [this](int width, int height) {
        engine.reset();
        engine = StartEngine();
        if (width > 0) Screen::SetSize(width, height);
        Random::InitState(3);
        Open("Parking", 1, 0);
        Step();
        std::vector<Frame> frames;
        std::mt19937 rng(7);
        Finger stick(0), tapper(1);
        FightPilot pilot(rng, stick, tapper);
        for (int i = 0; i < 60 * 3; ++i) {
            stick.Tick();
            tapper.Tick();
            pilot.Tick();
            Step();
            frames.push_back({PlayerController::Instance->joystick->Direction(), PlayerPosition()});
        }
        return frames;
    };
    const std::vector<Frame> reference = play(0, 0);
    ASSERT_EQ(Screen::width(), 1080);
    // The stick was deflected (and off the straight line by the finger's wobble) on the way.
    ASSERT_TRUE(std::any_of(reference.begin(), reference.end(), [](const Frame& f) { return f.stick.x != 0; }));
    const std::vector<Frame> window = play(540, 960);
    ASSERT_EQ(window.size(), reference.size());
    for (size_t i = 0; i < window.size(); ++i) {
        ASSERT_EQ(window[i].stick, reference[i].stick) << "frame " << i;
        ASSERT_EQ(window[i].player, reference[i].player) << "frame " << i;
    }
}

// The pilot goes for the nearest bot that is living: its hit points are the ones a search
// of the bot's object and its active children finds now, whatever was found in earlier
// frames (hit points on a child that is switched off are not found; hit points on the
// bot itself that are destroyed leave the child's to be found).
TEST_F(AutopilotTest, FightPilotGoesForTheNearestBotWhoseHitPointsLastAsTheyComeAndGo) {
    Open("Parking", 1, 0);
    Step();
    ASSERT_NE(PlayerController::Instance.Get(), nullptr);
    GameObject& near = *SceneManager::GetActiveScene().FindRoot("Enemy");  // 10 m ahead
    GameObject& far = GameObject::Create("Far");
    far.transform().SetPosition({0, 0, -20});  // 20 m behind
    PlayerController::Instance->playerAttack->enemiesList.emplace_back(far.transform());
    GameObject& core = GameObject::Create("Core", &near.transform());
    HPController& childHp = core.AddComponent<HPController>();
    childHp.hpCount = 5;

    std::mt19937 rng(7);
    Finger stick(0), tapper(1);
    FightPilot pilot(rng, stick, tapper);
    // The stick's vertical after a few frames of steering: up (+z) for the near bot, down
    // (-z) for the far one.
    auto heading = [&] {
        for (int i = 0; i < 20; ++i) {
            stick.Tick();
            tapper.Tick();
            pilot.Tick();
            Step();
        }
        return PlayerController::Instance->joystick->Vertical();
    };
    EXPECT_GT(heading(), 0.5f) << "near bot, hit points on a child";
    childHp.hpCount = 0;
    EXPECT_LT(heading(), -0.5f) << "near bot dead";
    core.SetActive(false);
    EXPECT_GT(heading(), 0.5f) << "its hit points switched off: not found, so it counts as living";
    core.SetActive(true);
    EXPECT_LT(heading(), -0.5f) << "found again, dead";

    HPController& rootHp = near.AddComponent<HPController>();
    rootHp.hpCount = 3;
    EXPECT_GT(heading(), 0.5f) << "hit points on the bot itself come first";
    rootHp.hpCount = 0;
    EXPECT_LT(heading(), -0.5f) << "those gone to zero";
    rootHp.hpCount = 3;
    EXPECT_GT(heading(), 0.5f);
    Object::Destroy(rootHp);
    EXPECT_LT(heading(), -0.5f) << "destroyed: the child's dead ones are found";
    childHp.hpCount = 5;
    EXPECT_GT(heading(), 0.5f);
}

TEST_F(AutopilotTest, AWonFightIsReportedThenCollectLeadsToTheMenuWhereItBuysWhatItCanAndPlays) {
    Open("Parking", 1, 0);
    Autopilot::Options opt;
    opt.levels = 2;
    opt.report = dir / "report.jsonl";
    Autopilot pilot(opt);

    // Referee: the bot goes down when the player has walked up to it.
    bool refereed = false;
    auto referee = [&refereed] {
        if (!refereed && SceneManager::ActiveSceneName() == "Parking" && PlayerController::Instance && DistanceToBot() < 4.5f) {
            refereed = true;
            SceneController::SetWin();
            PlayerController::Dance();
        }
    };
    ASSERT_TRUE(Play(pilot, 20, [&] { return !pilot.Fights().empty(); }, referee));
    const FightRecord won = pilot.Fights().at(0);
    EXPECT_EQ(won.result, "win");
    EXPECT_EQ(won.level, 1);
    EXPECT_EQ(won.scene, "Parking");
    EXPECT_EQ(won.coinsAwarded, 123);  // the first level's coins
    EXPECT_EQ(won.balanceAfter, 123);
    EXPECT_EQ(won.enemies, 1);

    // The win window opens, the collect button is tapped, and the menu comes.
    ASSERT_TRUE(Play(pilot, 10, [] { return SceneManager::ActiveSceneName() == "MainMenu"; }));
    EXPECT_TRUE(SceneController::Instance.Get() == nullptr);
    EXPECT_EQ(SystemData::GetTotalLvl(), 2);

    // Level 2, 123 coins: only move speed (100 coins, opens at level 2) can be bought, once.
    refereed = true;  // no referee in the second fight
    ASSERT_TRUE(Play(pilot, 10, [] { return SceneManager::ActiveSceneName() == "Parking"; }));
    EXPECT_EQ(SystemData::GetSkillLevel(SkillType::MoveSpd), 1);
    EXPECT_EQ(SystemData::GetSkillLevel(SkillType::Hp), 0);
    EXPECT_EQ(SystemData::GetScores(), 23);
    EXPECT_EQ(pilot.Purchases(), 1);
    EXPECT_EQ(pilot.PlayTaps(), 1);
    ASSERT_EQ(analytics->Started(), std::vector<std::string>{"Level 2"});
    ASSERT_EQ(analytics->Finished().size(), 1u);
    EXPECT_EQ(analytics->Finished()[0], std::make_pair(true, 123.0f));

    // The next fight's record carries the menu's spending.
    ASSERT_TRUE(Play(pilot, 1, [] { return PlayerController::GetCanMove(); }));
    SceneController::SetLose();
    PlayerController::Die();
    ASSERT_TRUE(Play(pilot, 5, [&] { return pilot.Fights().size() == 2; }));
    const FightRecord lost = pilot.Fights().at(1);
    EXPECT_EQ(lost.result, "lose");
    EXPECT_EQ(lost.level, 2);
    EXPECT_EQ(lost.upgradesSpent, 100);
    EXPECT_EQ(lost.coinsBefore, 23);
    EXPECT_EQ(lost.coinsAwarded, 0);
    EXPECT_EQ(lost.balanceAfter, 23);

    // The report has both lines, in order.
    std::ifstream in(dir / "report.jsonl");
    std::string l1, l2, l3;
    std::getline(in, l1);
    std::getline(in, l2);
    EXPECT_FALSE(std::getline(in, l3));
    EXPECT_EQ(l1, won.ToJsonLine());
    EXPECT_EQ(l2, lost.ToJsonLine());
}

TEST_F(AutopilotTest, ALostFightIsRestartedByTappingRestartAndTheRunEndsWhenTheSceneIsLeft) {
    Open("Parking", 3, 50);
    Autopilot::Options opt;
    opt.levels = 1;
    Autopilot pilot(opt);
    pilot.BeforeFrame();
    Step();
    OneBotFight();
    SceneController::SetLose();
    PlayerController::Die();
    ASSERT_TRUE(Play(pilot, 2, [&] { return !pilot.Fights().empty(); }));
    EXPECT_EQ(pilot.Fights()[0].result, "lose");
    EXPECT_EQ(pilot.Fights()[0].level, 3);
    EXPECT_FALSE(pilot.Done());
    // The lose window opens 2.5 s later; restart reloads the fight and that ends the run.
    ASSERT_TRUE(Play(pilot, 8, [&] { return pilot.Done(); }));
    EXPECT_FALSE(pilot.Stuck());
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Parking");
    EXPECT_FALSE(SceneManager::GetActiveScene().FindRoot("FightCanvas")->transform().Find("LoseWindow")->gameObject().activeSelf());
    EXPECT_EQ(SystemData::GetTotalLvl(), 3);
    EXPECT_EQ(SystemData::GetScores(), 50);
}

TEST_F(AutopilotTest, AFightThatNeverEndsIsReportedStuckAfterTheLimit) {
    Open("Ring", 1, 0);
    Autopilot::Options opt;
    opt.levels = 3;
    opt.stuckSeconds = 4;
    Autopilot pilot(opt);
    ASSERT_TRUE(Play(pilot, 6, [&] { return pilot.Done(); }));
    EXPECT_TRUE(pilot.Stuck());
    ASSERT_EQ(pilot.Fights().size(), 1u);
    EXPECT_EQ(pilot.Fights()[0].result, "stuck");
    EXPECT_EQ(pilot.Fights()[0].scene, "Ring");
    // It kept trying: the player walked into the wall in front of the bot.
    EXPECT_GT(PlayerPosition().z, 10.0f);
    EXPECT_GT(DistanceToBot(), 5.0f);
}

}  // namespace
}  // namespace pb::test
