// The fight's spawner: how many bots, where, with what; the view; the living bots; the
// release of staying bots; the move tutorial's wait on the first level; refused level data.
#include "SpawnerTest.h"

#include "platform/core/Log.h"
#include "platform/input/InputInjector.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Image.h"
#include "progress/SceneController.h"

#include <algorithm>
#include <set>

namespace pb::test {
namespace {

// ---- bot count ----------------------------------------------------------------------

struct CountCase {
    const char* name;
    int catalogueSize;
    int totalLvl;
    int rows;
    bool infSpawn;
    std::set<int> counts;  // every count the draws give over the seeds, and only these
};

class SpawnCount : public SpawnerTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(SpawnCount, FollowsTheRowsAndTheCountRules) {
    const CountCase& c = GetParam();
    std::vector<EnemyInfo> rows;
    for (int i = 0; i < c.rows; ++i) rows.push_back(Row(2, i % 4));
    LevelInfo level = Level(rows);
    level.infSpawnRndCountEnemies = c.infSpawn;

    std::set<int> seen;
    for (uint32_t seed = 0; seed < 40; ++seed) {
        Reset(seed);
        LogCapture log;
        EnemiesSpawner& s = Spawn(Catalogue(level, c.catalogueSize), c.totalLvl);
        const int count = s.EnemiesCount();
        seen.insert(count);
        // Every counted bot exists, is listed in spawn order and is known to the targeting.
        EXPECT_EQ(BotClones(), count);
        EXPECT_EQ(static_cast<int>(s.Enemies().size()), count);
        ASSERT_EQ(static_cast<int>(Attack().enemiesList.size()), count);
        for (int i = 0; i < count; ++i) EXPECT_EQ(Attack().enemiesList[static_cast<size_t>(i)].Get(), &Bot(i).transform());
        EXPECT_EQ(log.LinesAt(LogLevel::Error).size(), 0u) << (log.Lines().empty() ? "" : log.Lines().front());
    }
    EXPECT_EQ(seen, c.counts);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, SpawnCount,
    ::testing::Values(
        // Up to 20 with a catalogue of 20: the rows alone.
        CountCase{"RowsAtLevel5", 20, 5, 2, false, {2}},
        CountCase{"NoRowsNoBots", 20, 3, 0, false, {0}},
        CountCase{"RowsAtLevel20", 20, 20, 3, false, {3}},
        // The random count wins over every other rule, whatever the level number.
        CountCase{"InfSpawnAtLevel5", 20, 5, 3, true, {1, 2, 3}},
        CountCase{"InfSpawnAtLevel16Of5", 5, 16, 4, true, {1, 2, 3}},
        CountCase{"InfSpawnAbove20", 20, 30, 0, true, {1, 2, 3}},
        // A replayed short catalogue: 2 .. enemiesRange.y, then 3 .. enemiesRange.y.
        CountCase{"ReplayFromL1", 5, 6, 4, false, {2, 3, 4}},
        CountCase{"ReplayBelowL11", 5, 15, 4, false, {2, 3, 4}},
        CountCase{"ReplayFromL11", 5, 16, 4, false, {3, 4}},
        // Above 20 the rows do not count: enemiesRange [1, 4), then the same rules.
        CountCase{"Above20NoRule", 30, 21, 0, false, {1, 2, 3}},
        CountCase{"Above20FromL1", 20, 25, 0, false, {2, 3, 4}},
        CountCase{"Above20FromL11", 20, 31, 0, false, {3, 4}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- one bot's set-up -----------------------------------------------------------------

TEST_F(SpawnerTest, EachBotIsPlacedWiredAndGivenItsRow) {
    LevelInfo level = Level({Row(3, 2, true), Row(5, 0, false)}, "Enemy_2");
    level.atkRangeMod = 1.5f;
    level.enemyAcc = 40.0f;
    level.enemySpread = 25.0f;
    EnemiesSpawner& s = Spawn(Catalogue(level), 4);
    ASSERT_EQ(s.EnemiesCount(), 2);
    EXPECT_EQ(&EnemiesSpawner::Instance.Deref(), &s);

    const int points[2] = {2, 0};
    const float hps[2] = {3, 5};
    const bool stays[2] = {true, false};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE("bot " + std::to_string(i));
        const Transform& point = Child("Points/P" + std::to_string(points[i]));
        const Transform& bot = Bot(i).transform();
        EXPECT_TRUE(Near(bot.position(), point.position()));
        EXPECT_TRUE(Near(bot.forward(), point.forward()));
        EnemyController& c = Controller(i);
        EXPECT_EQ(c.player.Get(), &Root("Player"));
        EXPECT_EQ(c.stayMode, stays[i]);
        EXPECT_FLOAT_EQ(c.throwAttackDist, 6.0f * 1.5f);  // the template's range times the level's
        EXPECT_FLOAT_EQ(c.throwAcc, 40.0f);
        EXPECT_FLOAT_EQ(c.throwSpread, 25.0f);
        EXPECT_FALSE(c.waitTutor);  // level 4: no tutorial wait
        EmojeSwitcher& emoji = *c.emojeSwitcher;
        EXPECT_EQ(emoji.enemy.Get(), &bot);
        EXPECT_TRUE(Near(emoji.transform().position(), bot.position() + Vector3(0, 3.511f, 0)));
        EXPECT_EQ(Hp(i).bar.Get(), emoji.Hpbar());
        EXPECT_FLOAT_EQ(Hp(i).hpCount, hps[i]);
        EXPECT_FALSE(static_cast<bool>(Hp(i).onDieAction));
        EXPECT_EQ(Bot(i).GetComponentInChildren<LightLookAt>(true)->light.Get(), &Root("Light").transform());
    }
    // Each bot has its own display.
    EXPECT_NE(Controller(0).emojeSwitcher.Get(), Controller(1).emojeSwitcher.Get());

    // The first frame hands the level's range factor to the player's targeting once.
    EXPECT_FLOAT_EQ(Attack().throwAttackDist, 10.0f);
    Step(3);
    EXPECT_FLOAT_EQ(Attack().throwAttackDist, 15.0f);
    EXPECT_EQ(Cam().rotateType, CameraRotateMode::ToPlusZ);
}

// ---- above level 20 -------------------------------------------------------------------

struct HpCase {
    int totalLvl;        // with a catalogue of 20 levels
    std::set<int> bonus; // the table's bonus for that level number
};

class RandomLevelHp : public SpawnerTest, public ::testing::WithParamInterface<HpCase> {};

// hpRange.y = 1 fixes the base: 4 for a lone bot, 2 for two or three bots (the draw in
// [2, 2) gives 2), 1 for four and more ([1, 1)). Every bot's hit points must then be
// base + bonus clamped to [1, 4], for each bonus the table allows, and nothing else.
TEST_P(RandomLevelHp, FollowsTheBonusTableAndTheClamp) {
    const HpCase& c = GetParam();
    const auto base = [](int count) { return count == 1 ? 4 : count <= 3 ? 2 : 1; };
    std::map<int, std::set<int>> seen;  // bot count -> hit points seen
    for (uint32_t seed = 0; seed < 60; ++seed) {
        Reset(seed);
        Spawner().hpRange = {1, 1};
        EnemiesSpawner& s = Spawn(Catalogue(Level({})), c.totalLvl);
        for (int i = 0; i < s.EnemiesCount(); ++i) seen[s.EnemiesCount()].insert(static_cast<int>(Hp(i).hpCount));
    }
    ASSERT_FALSE(seen.empty());
    for (const auto& [count, hps] : seen) {
        std::set<int> expected;
        for (int b : c.bonus) expected.insert(std::clamp(base(count) + b, 1, 4));
        EXPECT_EQ(hps, expected) << c.totalLvl << " with " << count << " bots";
    }
}

INSTANTIATE_TEST_SUITE_P(Bands, RandomLevelHp,
                         ::testing::Values(HpCase{21, {0}}, HpCase{25, {0}}, HpCase{26, {0, 1}}, HpCase{30, {0, 1}},
                                           HpCase{31, {0, 1, 2}}, HpCase{35, {0, 1, 2}}, HpCase{36, {1, 2}},
                                           HpCase{40, {1, 2}}, HpCase{41, {2}}, HpCase{45, {2}}, HpCase{46, {3}},
                                           HpCase{60, {3}}));

TEST_F(SpawnerTest, ALoneBotAboveLevel20HasFourHitPoints) {
    // A catalogue of 30 levels: level 21 is below L + 1, so enemiesRange (1, 2) gives one bot.
    for (uint32_t seed = 0; seed < 10; ++seed) {
        Reset(seed);
        Spawner().enemiesRange = {1, 2};
        EnemiesSpawner& s = Spawn(Catalogue(Level({}), 30), 21);
        ASSERT_EQ(s.EnemiesCount(), 1);
        EXPECT_FLOAT_EQ(Hp(0).hpCount, 4.0f);
    }
}

TEST_F(SpawnerTest, AboveLevel20StayIsDrawnPointsFollowTheBotAndRowsAreIgnored) {
    // Rows that would place every bot on P3, let them walk and bind releases: all unused.
    EnemyInfo row = Row(9, 3, false);
    row.triggerNextEmenyAfterDie = true;
    row.moveWhenPlayerEnterTrigger = true;
    row.startMoveTriggerIndex = 0;
    int stays = 0, bots = 0;
    for (uint32_t seed = 0; seed < 40; ++seed) {
        Reset(seed);
        EnemiesSpawner& s = Spawn(Catalogue(Level({row, row, row, row})), 22);
        for (int i = 0; i < s.EnemiesCount(); ++i) {
            EXPECT_TRUE(Near(Bot(i).transform().position(), kPoints[i]));
            EXPECT_FALSE(static_cast<bool>(Hp(i).onDieAction));
            EXPECT_LE(Hp(i).hpCount, 4.0f);
            EXPECT_GE(Hp(i).hpCount, 1.0f);
            stays += Controller(i).stayMode ? 1 : 0;
            ++bots;
        }
        EXPECT_FALSE(Trigger(0).bot);
        EXPECT_FALSE(Trigger(1).bot);
    }
    // 61 of 101 draws stay: over this many bots both outcomes occur, staying more often.
    ASSERT_GT(bots, 60);
    EXPECT_GT(stays, bots / 2);
    EXPECT_LT(stays, bots * 3 / 4);
}

// ---- view ---------------------------------------------------------------------------

struct ViewCase {
    const char* name;
    bool flipView;
    bool useCustomCamView;
    CameraRotateMode camView;
    CameraRotateMode expectedCamera;
    bool flipped;  // player at the flipped start, bots on the flipped points
};

class View : public SpawnerTest, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(View, MovesThePlayerSwitchesPointsAndTurnsTheCamera) {
    const ViewCase& c = GetParam();
    LevelInfo level = Level({Row(3, 1), Row(3, 0)});
    level.flipView = c.flipView;
    level.useCustomCamView = c.useCustomCamView;
    level.camView = c.camView;
    const Vector3 playerStart = Root("Player").transform().position();
    Spawn(Catalogue(level), 2);

    const Transform& player = Root("Player").transform();
    if (c.flipped) {
        // The flipped start's x and z, the player's own height, the start's rotation.
        EXPECT_TRUE(Near(player.position(), Vector3(5, playerStart.y, 9)));
        EXPECT_TRUE(Near(player.forward(), Root("FlipStart").transform().forward()));
        EXPECT_TRUE(Near(Bot(0).transform().position(), kFlipPoints[1]));
        EXPECT_TRUE(Near(Bot(1).transform().position(), kFlipPoints[0]));
    } else {
        EXPECT_TRUE(Near(player.position(), playerStart));
        EXPECT_TRUE(Near(Bot(0).transform().position(), kPoints[1]));
        EXPECT_TRUE(Near(Bot(1).transform().position(), kPoints[0]));
    }
    // The camera turns at the spawner's first frame, not before.
    EXPECT_EQ(Cam().rotateType, CameraRotateMode::ToPlusZ);
    Step();
    EXPECT_EQ(Cam().rotateType, c.expectedCamera);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, View,
    ::testing::Values(
        ViewCase{"Normal", false, false, CameraRotateMode::ToPlusX, CameraRotateMode::ToPlusZ, false},
        ViewCase{"Flip", true, false, CameraRotateMode::ToPlusX, CameraRotateMode::ToMinusZ, true},
        ViewCase{"Custom", false, true, CameraRotateMode::ToPlusX, CameraRotateMode::ToPlusX, true},
        ViewCase{"CustomMinusX", false, true, CameraRotateMode::ToMinusX, CameraRotateMode::ToMinusX, true},
        // Flip wins: camView is not applied.
        ViewCase{"FlipAndCustom", true, true, CameraRotateMode::ToPlusX, CameraRotateMode::ToMinusZ, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- living bots ----------------------------------------------------------------------

TEST_F(SpawnerTest, LivingBotsAndAllDead) {
    EnemiesSpawner& s = Spawn(Catalogue(Level({Row(3, 0), Row(3, 1), Row(3, 2)})), 3);
    const auto alive = [&] {
        std::vector<Transform*> out;
        for (const Ref<Transform>& t : s.GetAllAliveEnemies()) out.push_back(t.Get());
        return out;
    };
    EXPECT_EQ(alive(), (std::vector<Transform*>{&Bot(0).transform(), &Bot(1).transform(), &Bot(2).transform()}));
    EXPECT_FALSE(s.AllEnemiesIsDie());
    Hp(1).hpCount = 0;
    EXPECT_EQ(alive(), (std::vector<Transform*>{&Bot(0).transform(), &Bot(2).transform()}));
    EXPECT_FALSE(s.AllEnemiesIsDie());
    Hp(0).hpCount = 0;
    Hp(2).hpCount = 0;
    EXPECT_TRUE(alive().empty());
    EXPECT_TRUE(s.AllEnemiesIsDie());
    // Dead bots stay counted and listed.
    EXPECT_EQ(s.EnemiesCount(), 3);
    EXPECT_EQ(s.Enemies().size(), 3u);
}

TEST_F(SpawnerTest, NoBotsMeansAllDead) {
    EnemiesSpawner& s = Spawn(Catalogue(Level({})), 1);
    EXPECT_EQ(s.EnemiesCount(), 0);
    EXPECT_TRUE(s.AllEnemiesIsDie());
    EXPECT_TRUE(s.GetAllAliveEnemies().empty());
}

// ---- release of staying bots -------------------------------------------------------------

struct NextCase {
    const char* name;
    int deadBefore;  // bot killed earlier without a release (-1: none)
    bool released1;
    bool released2;
};

class TriggerNext : public SpawnerTest, public ::testing::WithParamInterface<NextCase> {};

// Bot 0 on P0 dies and asks for the next bot; bots 1 and 2 stand 4 units away on either
// side, both staying, and bot 3 stays far away on P3.
TEST_P(TriggerNext, ReleasesTheNearestLivingBotAndTiesKeepTheEarlier) {
    const NextCase& c = GetParam();
    EnemyInfo first = Row(1, 0, true);
    first.triggerNextEmenyAfterDie = true;
    Spawn(Catalogue(Level({first, Row(1, 1, true), Row(1, 2, true), Row(1, 3, true)})), 5);
    Step();
    ASSERT_TRUE(static_cast<bool>(Hp(0).onDieAction));
    if (c.deadBefore >= 0) Hp(c.deadBefore).hpCount = 0;
    Hp(0).TakeDamage(1);
    ASSERT_TRUE(Hp(0).IsDie());
    EXPECT_EQ(!Controller(1).stayMode, c.released1);
    EXPECT_EQ(!Controller(2).stayMode, c.released2);
    EXPECT_TRUE(Controller(3).stayMode);
    EXPECT_TRUE(Controller(0).stayMode);  // the dying bot is not chosen
}

INSTANTIATE_TEST_SUITE_P(Deaths, TriggerNext,
                         ::testing::Values(NextCase{"TieGoesToTheEarlier", -1, true, false},
                                           NextCase{"DeadBotIsSkipped", 1, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct TriggerCase {
    const char* name;
    const char* layer;
    bool released;
};

class StartMove : public SpawnerTest, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(StartMove, ReleasesItsBotOnlyForThePlayersCollider) {
    const TriggerCase& c = GetParam();
    EnemyInfo bound = Row(3, 1, true);
    bound.moveWhenPlayerEnterTrigger = true;
    bound.startMoveTriggerIndex = 1;
    Spawn(Catalogue(Level({Row(3, 0, true), bound})), 2);
    EXPECT_FALSE(Trigger(0).bot);
    ASSERT_EQ(Trigger(1).bot.Get(), &Controller(1));

    GameObject& visitor = GameObject::Create("Visitor");
    visitor.layer = Assets::LayerIndex(c.layer);
    Collider& collider = visitor.AddComponent<BoxCollider>();
    for (int entry = 0; entry < 2; ++entry) {  // on every entry, not only the first
        Controller(1).stayMode = true;
        HookAccess::TriggerEnter(Trigger(1), collider);
        EXPECT_EQ(!Controller(1).stayMode, c.released);
    }
    HookAccess::TriggerEnter(Trigger(0), collider);  // no bot bound: nothing happens
    EXPECT_TRUE(Controller(0).stayMode);
}

INSTANTIATE_TEST_SUITE_P(Layers, StartMove,
                         ::testing::Values(TriggerCase{"PlayerCollider", "PlayerCollider", true},
                                           TriggerCase{"Default", "Default", false},
                                           TriggerCase{"Player", "Player", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpawnerTest, ThePlayerWalkingIntoTheVolumeReleasesTheBot) {
    EnemyInfo bound = Row(3, 1, true);
    bound.moveWhenPlayerEnterTrigger = true;
    bound.startMoveTriggerIndex = 0;
    Spawn(Catalogue(Level({bound})), 2);
    StepSeconds(0.5f);
    EXPECT_TRUE(Controller(0).stayMode);
    Root("Player").transform().SetPosition(Child("Triggers/T0").position());
    StepSeconds(0.2f);
    EXPECT_FALSE(Controller(0).stayMode);
}

TEST_F(SpawnerTest, ALaterRowBoundToTheSameVolumeReplacesTheEarlier) {
    EnemyInfo a = Row(3, 0, true), b = Row(3, 1, true);
    a.moveWhenPlayerEnterTrigger = b.moveWhenPlayerEnterTrigger = true;
    a.startMoveTriggerIndex = b.startMoveTriggerIndex = 1;
    Spawn(Catalogue(Level({a, b})), 2);
    EXPECT_EQ(Trigger(1).bot.Get(), &Controller(1));
}

// ---- the move tutorial -------------------------------------------------------------------

TEST_F(SpawnerTest, FirstLevelBotsWaitForTheTutorialsDismissalThenStartTwoSecondsLater) {
    Spawn(Catalogue(Level({Row(3, 0), Row(3, 1)})), 1);
    ASSERT_TRUE(static_cast<bool>(Tutorial().endAction));
    // The tutorial shows after 5 s without input; the bots wait all along.
    StepSeconds(4.8f);
    EXPECT_FALSE(Root("Tutorial").activeSelf());
    StepSeconds(0.4f);
    EXPECT_TRUE(Root("Tutorial").activeSelf());
    EXPECT_TRUE(Controller(0).waitTutor);
    EXPECT_TRUE(Controller(1).waitTutor);

    InputInjector::Press(0, {100, 100});
    Step();
    EXPECT_FALSE(Root("Tutorial").activeSelf());  // dismissed by the touch
    InputInjector::Release(0);
    StepSeconds(1.8f);
    EXPECT_TRUE(Controller(0).waitTutor);
    EXPECT_TRUE(Controller(1).waitTutor);
    StepSeconds(0.4f);
    EXPECT_FALSE(Controller(0).waitTutor);
    EXPECT_FALSE(Controller(1).waitTutor);
}

TEST_F(SpawnerTest, TheTutorialReturnsAfterFiveIdleSecondsOnAnyLevel) {
    Spawn(Catalogue(Level({Row(3, 0)})), 7);
    EXPECT_FALSE(static_cast<bool>(Tutorial().endAction));  // no bot waits after level 1
    EXPECT_FALSE(Controller(0).waitTutor);
    StepSeconds(5.2f);
    ASSERT_TRUE(Root("Tutorial").activeSelf());
    // A held finger keeps the hint away; five idle seconds after it lifts, it is back.
    InputInjector::Press(0, {10, 10});
    Step();
    EXPECT_FALSE(Root("Tutorial").activeSelf());
    StepSeconds(6.0f);  // still held
    EXPECT_FALSE(Root("Tutorial").activeSelf());
    InputInjector::Release(0);
    Step();
    const float released = Spawner().LastClickTime();
    StepSeconds(4.8f);
    EXPECT_FALSE(Root("Tutorial").activeSelf());
    StepSeconds(0.4f);
    EXPECT_TRUE(Root("Tutorial").activeSelf());
    EXPECT_GT(released, 5.0f);
}

TEST_F(SpawnerTest, WithoutATutorialFirstLevelBotsDoNotWait) {
    Spawner().moveTutorial = nullptr;
    Spawn(Catalogue(Level({Row(3, 0)})), 1);
    EXPECT_FALSE(Controller(0).waitTutor);
}

// ---- refused level data -----------------------------------------------------------------

struct RefusalCase {
    const char* name;
    int catalogueSize;
    int totalLvl;
    LevelInfo level;
    std::vector<std::string> message;  // parts of the one error line
    int spawned;                       // bots that are still spawned
};

LevelInfo WithFlip(LevelInfo l) {
    l.flipView = true;
    return l;
}
LevelInfo WithTrigger(LevelInfo l, int row, int index, bool used) {
    l.enemies[static_cast<size_t>(row)].startMoveTriggerIndex = index;
    l.enemies[static_cast<size_t>(row)].moveWhenPlayerEnterTrigger = used;
    return l;
}

class Refusal : public SpawnerTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusal, NamesTheLevelAndTheFieldAndSpawnsOnlyWhatFits) {
    const RefusalCase& c = GetParam();
    LogCapture log;
    EnemiesSpawner& s = Spawn(Catalogue(c.level, c.catalogueSize), c.totalLvl);
    const auto errors = log.LinesAt(LogLevel::Error);
    if (c.message.empty()) {
        EXPECT_TRUE(errors.empty()) << errors.front();
    } else {
        // One line per skipped bot (the level above 20 may draw one or two too many).
        ASSERT_FALSE(errors.empty());
        EXPECT_LE(errors.size(), 2u);
        for (const std::string& part : c.message) EXPECT_NE(errors[0].find(part), std::string::npos) << errors[0];
    }
    EXPECT_EQ(s.EnemiesCount(), c.spawned);
    EXPECT_EQ(BotClones(), c.spawned);
    EXPECT_EQ(static_cast<int>(Attack().enemiesList.size()), c.spawned);
    // The fight goes on: frames run, and the spawned bots are all the living ones.
    Step(2);
    EXPECT_EQ(static_cast<int>(s.GetAllAliveEnemies().size()), c.spawned);
}

INSTANTIATE_TEST_SUITE_P(
    Data, Refusal,
    ::testing::Values(
        RefusalCase{"SpawnPointOutside", 20, 3, Level({Row(3, 0), Row(3, 7)}),
                    {"level 3 (levels[2])", "enemies[1].spawnPoint 7", "4 spawnPoints"}, 1},
        RefusalCase{"SpawnPointNegative", 20, 1, Level({Row(3, -1), Row(3, 1)}),
                    {"level 1 (levels[0])", "enemies[0].spawnPoint -1"}, 1},
        RefusalCase{"FlippedPointOutside", 20, 2, WithFlip(Level({Row(3, 1), Row(3, 3)})),
                    {"levels[1]", "enemies[1].spawnPoint 3", "2 flipSpawnPoints"}, 1},
        RefusalCase{"TriggerOutside", 20, 2, WithTrigger(Level({Row(3, 0), Row(3, 1)}), 0, 2, true),
                    {"levels[1]", "enemies[0].startMoveTriggerIndex 2", "2 startMoveTriggers"}, 1},
        // An index that no release uses is never read.
        RefusalCase{"UnusedTriggerIndex", 20, 2, WithTrigger(Level({Row(3, 0), Row(3, 1)}), 0, 9, false), {}, 2},
        RefusalCase{"UnknownTemplate", 20, 2, Level({Row(3, 0), Row(3, 1)}, "Enemy_9"),
                    {"levels[1]", "enemyName \"Enemy_9\"", "Enemies/Enemy_9"}, 0},
        // Above 20 bot i takes spawn point i: two flipped points for three or four bots.
        RefusalCase{"Above20MorePointsThanFlipped", 20, 35, WithFlip(Level({})),
                    {"level 35 (levels[0])", "the spawn point of bot 2, 2", "2 flipSpawnPoints"}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpawnerTest, AReplayedLevelWithTooFewRowsSkipsTheBotsWithoutARow) {
    // Catalogue of 5, level 16: 3 or 4 bots for a level of 2 rows.
    for (uint32_t seed = 0; seed < 8; ++seed) {
        Reset(seed);
        LogCapture log;
        EnemiesSpawner& s = Spawn(Catalogue(Level({Row(2, 0), Row(2, 1)}), 5), 16);
        EXPECT_EQ(s.EnemiesCount(), 2);
        EXPECT_EQ(BotClones(), 2);
        const auto errors = log.LinesAt(LogLevel::Error);
        ASSERT_GE(errors.size(), 1u);
        EXPECT_NE(errors[0].find("level 16 (levels[0]): enemies has 2 rows but bot 2 needs row enemies[2]"),
                  std::string::npos)
            << errors[0];
    }
}

}  // namespace
}  // namespace pb::test
