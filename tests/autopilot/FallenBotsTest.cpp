// Fallen bots in the game's own Parking arena, with the game's own templates and collision
// matrix. A bot that has fallen has left the fight: the player walks through it, while a
// living bot still stops the player's mover. The second test is a fight of level 112 with
// the player against the south wall and two fallen bots lying between it and the last
// living bot, which stays where it stands for good (bots above level 20 are never released
// from stay mode). If fallen bots were obstacles, the scripted player, walking straight at
// the last bot, would press into them for ever and the fight would never be decided.
#include "support/EngineTest.h"

#include "autopilot/FightPilot.h"
#include "autopilot/Finger.h"
#include "damage/HPController.h"
#include "platform/ui/Image.h"  // before EmojeSwitcher.h, whose inline Hpbar() needs it
#include "enemies/EmojeSwitcher.h"
#include "enemies/EnemiesSpawner.h"
#include "enemies/EnemyController.h"
#include "platform/core/Random.h"
#include "platform/io/DataFolder.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "player/PlayerController.h"
#include "progress/LevelsController.h"
#include "progress/SceneController.h"
#include "progress/SystemData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace pb::test {
namespace {

// The game's own assets folder, seen from the fixtures folder.
constexpr const char* kGameAssets = "../../assets";
constexpr int kFps = 60;

class FallenBots : public EngineTest {
protected:
    FallenBots() : EngineTest(kGameAssets) {
        DataFolder::SetPath(dir.path());
        SystemData::Instance = nullptr;
        LevelsController::Instance = nullptr;
        PlayerController::Instance = nullptr;
        SceneController::Instance = nullptr;
        SceneController::isWin = false;
        SceneController::isLose = false;
        SceneController::TakeWinReports();
        EnemyController::winStatusE = false;
        EmojeSwitcher::emojeSwitchers.clear();
        Time::SetTimeScale(1);
        Random::InitState(23);
    }
    ~FallenBots() override {
        Time::SetTimeScale(1);
        DataFolder::SetPath({});
        SystemData::path.clear();
    }

    // The start scene's persistent store and catalogue with a save at level 112 on
    // catalogue entry 16 (a flipped view), then the fight "Parking", stepped until its
    // intro hands over to the fight. Every bot stays where it stands from its first frame.
    void OpenParking() {
        LoadSceneText(R"({"objects": [
            {"name": "Store", "components": [{"type": "SystemData", "winVisiblePrefab": "View/WinVisible",
                                               "emojePrefab": "Emoji/EmojeDisplay"}]},
            {"name": "Levels", "components": [{"type": "LevelsController", "levelsSettings": "levels/LevelsSettings"}]}
        ]})", "Boot");
        SaveDataToFile& record = SystemData::saveDataToFile;
        record = SaveDataToFile{};
        record.lvls = 112;
        record.randomLevelIndex = 16;
        record.scores = 132698;
        record.sceneName = "Parking";
        record.atkRangeLvl = 15;
        record.atkSpeedLvl = 15;
        record.moveSpeedLvl = 10;
        record.accLvl = 15;
        record.hpLvl = 30;
        SystemData::Save();
        SceneManager::LoadScene("Parking");
        for (const Ref<GameObject>& b : EnemiesSpawner::Instance->Enemies())
            b->GetComponent<EnemyController>()->stayMode = true;
        for (int i = 0; i < 10 * kFps && Time::timeScale() <= 0; ++i) Step();
        ASSERT_GT(Time::timeScale(), 0) << "the intro never ended";
        ASSERT_TRUE(PlayerController::Instance.Get());
        for (const Ref<GameObject>& b : EnemiesSpawner::Instance->Enemies()) bots.push_back(b.Get());
    }

    // A player pillow that hurts on every contact, moved into the bot's hit volume for one
    // frame: a landed hit, as a thrown pillow brings it. With 1 hit point left it kills.
    void KillingHit(GameObject& bot) {
        if (!pillow) {
            GameObject& p = GameObject::Create("Pillow");
            p.tag = "PillowPl";
            p.transform().SetPosition(kParked);
            Rigidbody& body = p.AddComponent<Rigidbody>();
            body.isKinematic = true;
            body.useGravity = false;
            BoxCollider& box = p.AddComponent<BoxCollider>();
            box.isTrigger = true;
            box.size = {0.4f, 0.4f, 0.4f};
            pillow = p;
            Step();
        }
        HitPoints(bot).hpCount = 1;
        Transform& t = pillow->transform();
        t.SetPosition(bot.transform().position() + Vector3(0, 1, 0));
        Step();
        t.SetPosition(kParked);
        Step();
    }

    static HPController& HitPoints(GameObject& bot) { return *bot.GetComponentInChildren<HPController>(true); }

    // Puts a bot down at `at` (the agent placed there too, for a living bot).
    static void Place(GameObject& bot, Vector3 at) {
        bot.transform().SetPosition(at);
        if (NavMeshAgent* agent = bot.GetComponent<NavMeshAgent>(); agent && agent->enabled()) agent->Warp(at);
    }

    static constexpr Vector3 kParked{0, 50, 0};
    TempDir dir;
    Ref<GameObject> pillow;
    std::vector<GameObject*> bots;
};

TEST_F(FallenBots, AFallenBotLetsThePlayersMoverThroughALivingOneStopsIt) {
    OpenParking();
    ASSERT_GE(bots.size(), 2u);
    GameObject& fallen = *bots[0];
    KillingHit(fallen);
    ASSERT_TRUE(HitPoints(fallen).IsDie());
    Step(kFps);  // the recoil and the death reaction run out
    ASSERT_FALSE(fallen.GetComponent<EnemyController>()->enabled());
    GameObject& living = *bots[1];
    living.GetComponent<EnemyController>()->StartTutor();  // stands still and never attacks
    // The other bots wait far off.
    for (size_t i = 2; i < bots.size(); ++i) bots[i]->GetComponent<EnemyController>()->StartTutor();

    struct Case {
        const char* what;
        GameObject* bot;
        bool passes;
    };
    const Case cases[] = {{"fallen bot", &fallen, true}, {"living bot", &living, false}};
    Transform& player = PlayerController::Instance->transform();
    CharacterController& mover = *PlayerController::Instance->GetComponent<CharacterController>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both bots out of the way, then this one 2 m ahead of the player, who walks at it
        // along +x for 1.5 s at 3 m/s.
        Place(fallen, {-9, 0, 9});
        Place(living, {-9, 0, 3});
        Place(*c.bot, {0, 0, 0});
        player.SetPosition({-2, 0.05f, 0});
        Step();
        for (int i = 0; i < kFps * 3 / 2; ++i) {
            mover.Move(Vector3(3, 0, 0) / static_cast<float>(kFps));
            Step();
        }
        if (c.passes)
            EXPECT_GT(player.position().x, 2.0f);
        else
            EXPECT_LT(player.position().x, -0.7f) << "stops at the bot's capsule";
    }
}

TEST_F(FallenBots, APlayerBehindTwoFallenBotsAtTheWallWalksThroughThemAndBeatsTheLastBot) {
    OpenParking();
    ASSERT_GE(bots.size(), 3u);
    // Where the fight left them: the first two against the south wall, west of the player,
    // a third (of four) farther north.
    const std::vector<Vector3> fallenAt = {{3.2144f, 0, -11.2f}, {4.0143f, 0, -11.185f}, {5.2102f, 0, -3.9017f}};
    for (size_t i = 0; i + 1 < bots.size(); ++i) {
        KillingHit(*bots[i]);
        ASSERT_TRUE(HitPoints(*bots[i]).IsDie());
    }
    Step(kFps);  // the recoils and death reactions run out
    for (size_t i = 0; i + 1 < bots.size(); ++i) {
        ASSERT_FALSE(bots[i]->GetComponent<EnemyController>()->enabled());
        Place(*bots[i], fallenAt[i]);
    }
    GameObject& last = *bots.back();
    HitPoints(last).hpCount = 1;
    Place(last, {-10.8819f, 0, -5.8792f});
    Transform& player = PlayerController::Instance->transform();
    player.SetPosition({4.6573f, 0.05f, -11.6098f});
    Step();
    ASSERT_FALSE(SceneController::Instance->IsGameOver());

    std::mt19937 rng(23);
    Finger stick(0), tapper(1);
    FightPilot pilot(rng, stick, tapper);
    float westmost = player.position().x;
    for (int i = 0; i < 30 * kFps && !SceneController::Instance->IsGameOver(); ++i) {
        stick.Tick();
        tapper.Tick();
        pilot.Tick();
        Step();
        westmost = std::min(westmost, player.position().x);
    }
    EXPECT_LT(westmost, 3.0f) << "the player never got past the fallen bots";
    ASSERT_TRUE(SceneController::Instance->IsGameOver())
        << "undecided, the player at (" << player.position().x << ", " << player.position().z << ")";
    EXPECT_GT(SceneController::Instance->TakedCoins(), 0) << "the player won";
    EXPECT_TRUE(HitPoints(last).IsDie());
}

}  // namespace
}  // namespace pb::test
