// The shipped scenes load cleanly, every button they show can be tapped, and the whole road
// of a new player runs in one engine: first launch, splash, the first fight, a won fight,
// the win window, collect, the main menu, an upgrade bought by a tap, and the next fight.
#include "scenes/ScenesTest.h"

#include "damage/HPController.h"
#include "player/FloatingJoystick.h"
#include "player/PlayerAttack.h"
#include "progress/GameMath.h"
#include "progress/SaveFile.h"
#include "sandbox/SandboxPilot.h"
#include "platform/ui/Image.h"
#include "ui/FightGameLayout.h"

namespace pb::test {
namespace {

// Lines that a clean run never logs.
std::vector<std::string> Complaints(const LogCapture& log) {
    std::vector<std::string> out = log.LinesAt(LogLevel::Warning);
    for (const std::string& e : log.LinesAt(LogLevel::Error)) out.push_back(e);
    for (const std::string& l : log.Lines())
        if (l.find("ERROR: ") != std::string::npos) out.push_back(l);
    return out;
}

class ScenePathTest : public ScenesTest {
protected:
    // A scripted finger that fights the current bots through the joystick.
    SandboxPilot& AddPilot() {
        GameObject& go = GameObject::Create("Pilot");
        SandboxPilot& pilot = go.AddComponent<SandboxPilot>();
        pilot.player = ObjectAt("Player").transform();
        pilot.joystick = ComponentAt<FloatingJoystick>("JoystickCanvas/Stick");
        pilot.attack = ComponentAt<PlayerAttack>("Player/Attack");
        return pilot;
    }
    // Fights the bots with the pilot until the fight is decided; then the finger lets go.
    bool FightToTheEnd(float seconds) {
        GameObject* pilot = &AddPilot().gameObject();
        const bool decided = StepUntil([] { return SceneController::Instance->IsGameOver(); }, seconds);
        pilot->SetActive(false);
        Step();
        return decided;
    }
};

struct SceneCase {
    const char* scene;
    bool savedRecord;  // false: first launch
};

class SceneLoadTest : public ScenePathTest, public ::testing::WithParamInterface<SceneCase> {};

// Each scene, reached the way the game reaches it, runs five seconds without a warning or
// an error, and every button it shows is on screen and not covered.
TEST_P(SceneLoadTest, RunsWithoutComplaintsAndItsButtonsCanBeTapped) {
    const SceneCase c = GetParam();
    LogCapture log;
    if (c.savedRecord)
        LaunchToMenu(2, 500);
    else
        LaunchToFirstFight();
    if (std::string_view(c.scene) != SceneManager::ActiveSceneName()) {
        SceneManager::LoadScene(c.scene);
        Step();
    }
    ASSERT_EQ(SceneManager::ActiveSceneName(), c.scene);
    StepSeconds(5);
    EXPECT_EQ(Complaints(log), std::vector<std::string>{});
    EXPECT_EQ(UnreachableButtons(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Shipped, SceneLoadTest,
                         ::testing::Values(SceneCase{"Parking", false}, SceneCase{"MainMenu", true},
                                           SceneCase{"Parking", true}, SceneCase{"SwimmingPool", true},
                                           SceneCase{"SwimmingPool1", true}, SceneCase{"Ring", true},
                                           SceneCase{"Roof", true}, SceneCase{"Parking1", true},
                                           SceneCase{"LongRoad", true}, SceneCase{"Stadium", true},
                                           SceneCase{"Basketball", true}, SceneCase{"Kitchen", true}),
                         [](const auto& info) {
                             return std::string(info.param.scene) + (info.param.savedRecord ? "Saved" : "FirstLaunch");
                         });

// The lose window's buttons and the boost buttons (shown from level 8 on) are reachable
// too: a level-8 fight shows all three boosts, and a lost fight its window.
TEST_F(ScenePathTest, BoostButtonsAndTheLoseWindowCanBeTapped) {
    LogCapture log;
    LaunchToMenu(8, 5000);
    Tap("Canvas/PlayButton");
    ASSERT_TRUE(StepUntil(InLevelFight, 2.0f));
    PassIntro();
    StepSeconds(0.5f);
    for (const char* b : {"FightCanvas/HUD/Boosts/PillowBtn", "FightCanvas/HUD/Boosts/MoveBtn",
                          "FightCanvas/HUD/Boosts/AtkBtn"}) {
        SCOPED_TRACE(b);
        EXPECT_TRUE(ObjectAt(b).activeInHierarchy());
        EXPECT_EQ(ReachProblem(ObjectAt(b)), "");
    }
    Tap("FightCanvas/HUD/Boosts/MoveBtn");  // 300 of the 5000 coins
    EXPECT_EQ(SystemData::GetScores(), 5000 - FightGameLayout::moveSpeedPrice);
    EXPECT_FALSE(ObjectAt("FightCanvas/HUD/Boosts/MoveBtn").activeSelf());

    SceneController::SetLose();
    PlayerController::Die();
    ASSERT_TRUE(StepUntil([] { return ObjectAt("FightCanvas/LoseWindow").activeInHierarchy(); }, 4.0f));
    EXPECT_EQ(UnreachableButtons(), std::vector<std::string>{});
    EXPECT_EQ(TextOf("FightCanvas/LoseWindow/Level"), "LEVEL 8");
    Tap("FightCanvas/LoseWindow/RestartButton");
    ASSERT_TRUE(StepUntil([] { return InLevelFight() && FindObject("Intro") && ObjectAt("Intro").activeSelf(); }, 2.0f));
    EXPECT_EQ(Complaints(log), std::vector<std::string>{});
}

class ArenaCatalogueTest : public ScenePathTest, public ::testing::WithParamInterface<const char*> {};

// Every level of the shipped catalogue fits every arena (the city sends any level into any
// location): each level from 1 to 20 spawns all of its rows (or the drawn count of a
// random-count level) on distinct spawn points, with no error line from the spawner.
TEST_P(ArenaCatalogueTest, EveryCatalogueLevelSpawnsAllItsBotsInTheArena) {
    const char* arena = GetParam();
    LaunchToMenu(1, 0);
    const LevelsSettings& catalogue = *LevelsController::Instance->levelsSettings;
    ASSERT_EQ(catalogue.levels.size(), 20u);
    for (int n = 1; n <= 20; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        LogCapture log;
        SystemData::saveDataToFile.lvls = n;
        SceneManager::LoadScene(arena);
        Step();
        ASSERT_EQ(SceneManager::ActiveSceneName(), arena);
        const LevelInfo& level = catalogue.levels[static_cast<size_t>(n - 1)];
        const int count = EnemiesSpawner::Instance->EnemiesCount();
        if (level.infSpawnRndCountEnemies) {
            EXPECT_GE(count, 1);
            EXPECT_LE(count, LevelInfo::kMaxRandomCount);
        } else {
            EXPECT_EQ(count, static_cast<int>(level.enemies.size()));
        }
        std::vector<Vector3> starts;
        for (const Ref<GameObject>& bot : EnemiesSpawner::Instance->Enemies()) starts.push_back(bot->transform().position());
        for (size_t a = 0; a < starts.size(); ++a)
            for (size_t b = a + 1; b < starts.size(); ++b)
                EXPECT_GT(Vector3::Distance(starts[a], starts[b]), 1.0f) << "bots " << a << " and " << b;
        EXPECT_EQ(log.LinesAt(LogLevel::Error), std::vector<std::string>{});
    }
}

INSTANTIATE_TEST_SUITE_P(Arenas, ArenaCatalogueTest,
                         ::testing::Values("Parking", "SwimmingPool", "SwimmingPool1", "Ring", "Roof", "Parking1",
                                           "LongRoad"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(ScenePathTest, FirstLaunchToTheSecondFight) {
    LogCapture log;
    LaunchToFirstFight();

    // The intro holds the fight until its animation ends.
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_FALSE(ObjectAt("FightCanvas").activeSelf());
    // The two portraits, switched off when the intro starts, come in with its animation.
    EXPECT_TRUE(StepUntil([] { return ComponentAt<Image>("Intro/PlayerImg").enabled() && ComponentAt<Image>("Intro/EnemyImg").enabled(); },
                          0.5f));
    EXPECT_EQ(Time::timeScale(), 0.0f);
    PassIntro();
    EXPECT_FALSE(ObjectAt("Intro").activeSelf());
    EXPECT_EQ(TextOf("FightCanvas/HUD/TopBar/Level"), "LEVEL 1");
    ASSERT_EQ(EnemiesSpawner::Instance->EnemiesCount(), 1);
    EXPECT_FALSE(SystemData::GetFirstLaunch());

    // Level 1 pays 123 coins on top of an empty balance.
    ASSERT_TRUE(FightToTheEnd(120.0f)) << "the first fight was not decided in two minutes";
    ASSERT_FALSE(SceneController::isLose) << "the scripted player lost the first fight";
    ASSERT_TRUE(EnemiesSpawner::Instance->AllEnemiesIsDie());
    const int award = SceneController::Instance->TakedCoins();
    EXPECT_EQ(award, 123);

    // The window opens 2.5 s of scaled time after the last death; the kill's slow motion
    // stretches that.
    ASSERT_TRUE(StepUntil([] { return ObjectAt("FightCanvas/WinWindow/CollectButton").activeInHierarchy(); }, 12.0f));
    StepSeconds(0.5f);  // the collect button's pop-in
    EXPECT_EQ(UnreachableButtons(), std::vector<std::string>{});
    EXPECT_EQ(TextOf("FightCanvas/WinWindow/Level"), "LEVEL 1");
    EXPECT_EQ(TextOf("FightCanvas/WinWindow/AddCoins/Amount").find("123") != std::string::npos, true)
        << TextOf("FightCanvas/WinWindow/AddCoins/Amount");
    Tap("FightCanvas/WinWindow/CollectButton");
    ASSERT_TRUE(StepUntil([] { return InScene("MainMenu"); }, 3.0f)) << "collect did not lead to the menu";
    Step();

    EXPECT_EQ(TextOf("Canvas/Level"), "Level 2");
    EXPECT_EQ(TextOf("Canvas/TopBar/Coins"), "123");
    const SaveDataToFile saved = SaveFile::Load(SystemData::path).data;
    EXPECT_EQ(saved.lvls, 2);
    EXPECT_EQ(saved.scores, 123);
    EXPECT_EQ(UnreachableButtons(), std::vector<std::string>{});

    // At level 2 the health panel is still locked (opens at 3) and takes no touches; the
    // speed panel (100 coins) is open.
    EXPECT_FALSE(ComponentAt<UpgradePanel>("Canvas/Upgrades/HpPanel").IsUsable());
    ASSERT_TRUE(ComponentAt<UpgradePanel>("Canvas/Upgrades/SpeedPanel").IsUsable());
    Tap("Canvas/Upgrades/SpeedPanel");
    EXPECT_EQ(SystemData::GetScores(), 23);
    EXPECT_EQ(SystemData::GetSkillLevel(SkillType::MoveSpd), 1);
    EXPECT_EQ(SystemData::GetSkillLevel(SkillType::AtkSpeed), 0);
    EXPECT_EQ(TextOf("Canvas/TopBar/Coins"), "23");
    EXPECT_EQ(TextOf("Canvas/Upgrades/SpeedPanel/Level"), "Level 1");
    // 23 coins buy nothing: no panel takes touches any more.
    EXPECT_FALSE(ComponentAt<UpgradePanel>("Canvas/Upgrades/AimPanel").IsUsable());

    Tap("Canvas/PlayButton");
    ASSERT_TRUE(StepUntil(InLevelFight, 2.0f));
    PassIntro();
    EXPECT_EQ(TextOf("FightCanvas/HUD/TopBar/Level"), "LEVEL 2");
    ASSERT_EQ(EnemiesSpawner::Instance->EnemiesCount(), 1);
    const GameObject& bot = *EnemiesSpawner::Instance->Enemies()[0].Get();
    EXPECT_EQ(bot.GetComponentInChildren<HPController>(true)->hpCount, 3.0f);  // level 2's row
    EXPECT_EQ(Complaints(log), std::vector<std::string>{});
}

}  // namespace
}  // namespace pb::test
