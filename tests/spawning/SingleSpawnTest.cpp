// The single-bot spawner, the figure spawner, the move tutorial overlay and the catalogue's
// checks of what the spawners need.
#include "SpawnerTest.h"

#include "enemies/EnemySpawner.h"
#include "enemies/EnemySpawnerVisualize.h"
#include "platform/assets/AssetError.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/input/InputInjector.h"
#include "platform/ui/Image.h"

namespace pb::test {
namespace {

// Checks the one-bot spawner, the figure spawner, the tutorial overlay and the loading of level
// catalogues. The spawner tests load a scene whose spawners are inactive, write the enemy name
// (and the level number where it matters) into SystemData's statics, and only then activate a
// spawner, because the clone is made from those values during SetActive. The overlay tests send
// input through InputInjector and step frames to have it noticed. The catalogue tests need no
// spawner: they load an asset and look at the exception or the result.
class SingleSpawnTest : public SpawnerTest {
protected:
    // Adds the single-bot spawner and the figure spawner (inactive) and a display for the bot.
    void AddSpawners() {
        // Display starts at (9, 4, 9), away from One at (2, 0, 3), so a display that was never
        // moved can't pass for one that follows the bot: the expected (2, 4, 3) mixes both places.
        // The turned spawners do the same for the facing checks.
        const std::string json = R"({ "objects": [
            { "name": "Player", "tag": "Player", "components": [], "children": [ { "name": "Attack",
                "components": [ { "type": "PlayerAttack", "enabled": false } ] } ] },
            { "name": "Light" },
            { "name": "Store", "components": [ { "type": "SystemData", "emojePrefab": "Emoje" } ] },
            { "name": "Tutorial", "active": false, "components": [ { "type": "MoveTutorial" } ] },
            { "name": "Display", "position": [9, 4, 9], "components": [ { "type": "EmojeSwitcher",
                "hpbar": "Display/Bar", "emojes": ["Display/E0", "Display/E1", "Display/E2", "Display/E3",
                                                   "Display/E4", "Display/E5", "Display/E6"] } ],
              "children": [ { "name": "Bar", "components": [ { "type": "Image" } ] },
                { "name": "E0", "active": false }, { "name": "E1", "active": false }, { "name": "E2", "active": false },
                { "name": "E3", "active": false }, { "name": "E4", "active": false }, { "name": "E5", "active": false },
                { "name": "E6", "active": false } ] },
            { "name": "One", "active": false, "position": [2, 0, 3], "rotation": [0, 45, 0],
              "components": [ { "type": "EnemySpawner", "player": "Player", "hpbar": "Display/Bar",
                "emoje": "Display", "light": "Light", "playerAttack": "Player/Attack", "hpCount": 6,
                "stayMode": true, "moveTutorial": "Tutorial" } ] },
            { "name": "Figure", "active": false, "position": [-1, 2, 4], "rotation": [0, 90, 0],
              "components": [ { "type": "EnemySpawnerVisualize" } ] }
        ] })";
        LoadSceneText(json, "RingVisual");
    }
    // Hands back the pointer itself, unlike Root(), which dereferences it, so a test can ask
    // whether a clone exists at all.
    GameObject* FindRoot(const std::string& name) const { return engine->ActiveScene().FindRoot(name); }
};

TEST_F(SingleSpawnTest, OneBotAtTheSpawnersPlaceWithItsDesignerSetValues) {
    AddSpawners();
    // The Enemy_2 template has throw range 6 and Enemy_1 has 5, so the range check further down
    // also shows that the name picked the template.
    SystemData::SetEnemyName("Enemy_2");
    SystemData::saveDataToFile.lvls = 1;
    Root("One").SetActive(true);

    GameObject* bot = FindRoot("Enemy(Clone)");
    ASSERT_NE(bot, nullptr);
    const Transform& spawner = Root("One").transform();
    EXPECT_TRUE(Near(bot->transform().position(), spawner.position()));
    EXPECT_TRUE(Near(bot->transform().forward(), spawner.forward()));
    EnemyController& c = *bot->GetComponent<EnemyController>();
    EXPECT_EQ(c.player.Get(), &Root("Player"));
    EXPECT_EQ(c.emojeSwitcher.Get(), Root("Display").GetComponent<EmojeSwitcher>());
    EXPECT_TRUE(c.stayMode);
    // No range factor and no accuracy for this bot.
    EXPECT_FLOAT_EQ(c.throwAttackDist, 6.0f);
    EXPECT_FLOAT_EQ(c.throwAcc, 0.0f);
    EXPECT_FLOAT_EQ(c.throwSpread, 0.0f);
    HPController& hp = *bot->GetComponentInChildren<HPController>(true);
    EXPECT_EQ(hp.bar.Get(), Child("Display/Bar").gameObject().GetComponent<Image>());
    EXPECT_FLOAT_EQ(hp.hpCount, 6.0f);
    EXPECT_EQ(bot->GetComponentInChildren<LightLookAt>(true)->light.Get(), &Root("Light").transform());
    // The display follows the bot: the spawner's x and z, its own height.
    EmojeSwitcher& display = *Root("Display").GetComponent<EmojeSwitcher>();
    EXPECT_EQ(display.enemy.Get(), &bot->transform());
    EXPECT_TRUE(Near(display.transform().position(), Vector3(2, 4, 3)));
    PlayerAttack& attack = *Child("Player/Attack").gameObject().GetComponent<PlayerAttack>();
    // Fatal on purpose: the next line indexes element 0, which must exist.
    ASSERT_EQ(attack.enemiesList.size(), 1u);
    EXPECT_EQ(attack.enemiesList[0].Get(), &bot->transform());

    // Level 1 with a tutorial: the bot waits until a dismissal, then 2 s more.
    EXPECT_TRUE(c.waitTutor);
    MoveTutorial& tutorial = *Root("Tutorial").GetComponent<MoveTutorial>();
    ASSERT_TRUE(static_cast<bool>(tutorial.endAction));
    // Calls the action directly, without showing the overlay or pressing anything; the Dismiss
    // tests cover the route from input to action.
    tutorial.endAction();
    // 2.2 s is 132 steps at 60 per second, 12 more than the 2 s wait, so the check doesn't hang on
    // the exact frame.
    StepSeconds(2.2f);
    EXPECT_FALSE(c.waitTutor);
}

TEST_F(SingleSpawnTest, AnUnknownEnemyNameSpawnsNothingAndSaysSo) {
    AddSpawners();
    SystemData::SetEnemyName("Enemy_7");
    // Has to exist before the spawners are activated, since they log during SetActive.
    LogCapture log;
    Root("One").SetActive(true);
    Root("Figure").SetActive(true);
    EXPECT_EQ(FindRoot("Enemy(Clone)"), nullptr);
    EXPECT_EQ(FindRoot("Figure(Clone)"), nullptr);
    // Each spawner looks in its own folder and reports its own miss, hence two different messages,
    // each expected exactly once.
    EXPECT_EQ(log.Count("\"Enemy_7\" names no template \"Enemies/Enemy_7\""), 1);
    EXPECT_EQ(log.Count("\"Enemy_7\" names no figure \"EnemiesVisual/Enemy_7\""), 1);
    EXPECT_TRUE(Child("Player/Attack").gameObject().GetComponent<PlayerAttack>()->enemiesList.empty());
}

TEST_F(SingleSpawnTest, TheFigureStandsAtItsSpawner) {
    AddSpawners();
    SystemData::SetEnemyName("Enemy_1");
    Root("Figure").SetActive(true);
    GameObject* figure = FindRoot("Figure(Clone)");
    ASSERT_NE(figure, nullptr);
    // The figure keeps the spawner's height of 2 as well as its x and z.
    EXPECT_TRUE(Near(figure->transform().position(), Vector3(-1, 2, 4)));
    EXPECT_TRUE(Near(figure->transform().forward(), Root("Figure").transform().forward()));
    EXPECT_EQ(FindRoot("Enemy(Clone)"), nullptr);  // a figure, not a fighter
}

// ---- the overlay -----------------------------------------------------------------------

struct DismissCase {
    // Becomes the suffix of the generated test name, so it must be unique and made of letters,
    // digits or underscores.
    const char* name;
    bool touch;  // a finger, otherwise the primary mouse button
};

class Dismiss : public SpawnerTest, public ::testing::WithParamInterface<DismissCase> {};

TEST_P(Dismiss, EveryDismissalInvokesTheActionAndHidesTheOverlay) {
    int calls = 0;
    MoveTutorial& tutorial = Tutorial();
    tutorial.endAction = [&calls] { ++calls; };
    // Press and release each get a frame of their own, so the next call is a new press and not a
    // continued hold.
    const auto press = [&] {
        if (GetParam().touch)
            InputInjector::Press(0, {50, 50});
        else
            InputInjector::PressMouse(0, {50, 50});
        Step();
        if (GetParam().touch)
            InputInjector::Release(0);
        else
            InputInjector::ReleaseMouse(0);
        Step();
    };
    press();  // hidden: its frame update does not run
    EXPECT_EQ(calls, 0);
    // The action is assigned once, before the loop, so the second round shows that a dismissal
    // doesn't clear it. Calls go from 0 to 1 in round one and from 1 to 2 in round two.
    for (int round = 1; round <= 2; ++round) {
        tutorial.Show();
        tutorial.Show();  // showing it twice changes nothing
        // A frame without input must neither hide the overlay nor invoke the action.
        Step();
        EXPECT_TRUE(Root("Tutorial").activeSelf());
        EXPECT_EQ(calls, round - 1);
        press();
        EXPECT_EQ(calls, round);
        EXPECT_FALSE(Root("Tutorial").activeSelf());
    }
}

INSTANTIATE_TEST_SUITE_P(Input, Dismiss, ::testing::Values(DismissCase{"Touch", true}, DismissCase{"Mouse", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// No endAction is set, so dismissal has to cope with an empty callback. The check comes straight
// after the press frame, with no release, so the press alone must hide the overlay.
TEST_F(SpawnerTest, AnOverlayWithoutActionStillHides) {
    Tutorial().Show();
    Step();
    InputInjector::Press(0, {5, 5});
    Step();
    EXPECT_FALSE(Root("Tutorial").activeSelf());
}

// ---- the catalogue's checks ----------------------------------------------------------------

struct CatalogueCase {
    // Resource path without extension; the expected messages name the file with .json.
    const char* asset;
    // Fragments that must all occur in the exception text; their order is not checked.
    std::vector<std::string> message;
};

class CatalogueCheck : public SpawnerTest, public ::testing::WithParamInterface<CatalogueCase> {};

TEST_P(CatalogueCheck, RefusesWhatNoSpawnerCouldPlay) {
    const CatalogueCase& c = GetParam();
    try {
        Resources::LoadData<LevelsSettings>(c.asset);
        // Reached only if loading did not throw. An exception of another type is not caught here
        // and fails the test through the framework.
        ADD_FAILURE() << c.asset << " was accepted";
    } catch (const AssetError& e) {
        const std::string what = e.what();
        for (const std::string& part : c.message) EXPECT_NE(what.find(part), std::string::npos) << what;
    }
}

// Each case expects the file, the zero-based level index and the offending field or value, so that
// a refused catalogue can be corrected from the message alone.
INSTANTIATE_TEST_SUITE_P(
    Refused, CatalogueCheck,
    ::testing::Values(
        CatalogueCase{"catalogues/InfSpawnTwoRows",
                      {"InfSpawnTwoRows.json", "levels[1]", "enemies has 2 rows", "infSpawnRndCountEnemies"}},
        CatalogueCase{"catalogues/UnknownEnemy", {"UnknownEnemy.json", "levels[2]", "\"Enemy_9\"", "Enemies/Enemy_9"}},
        CatalogueCase{"catalogues/NoFigure", {"NoFigure.json", "levels[0]", "\"Enemy_2\"", "EnemiesVisual/Enemy_2"}},
        CatalogueCase{"catalogues/PathEnemy", {"PathEnemy.json", "levels[1]", "enemyName", "not a plain template name"}},
        CatalogueCase{"catalogues/NoEnemyName", {"NoEnemyName.json", "levels[0]", "enemyName is empty"}}));

// Counterpart to the refusals: a loader that rejected everything would pass those but not this.
// Level 1 sets infSpawnRndCountEnemies, which shows that the flag by itself is no ground for
// refusal.
TEST_F(SpawnerTest, ACatalogueThatFitsIsAccepted) {
    const auto s = Resources::LoadData<LevelsSettings>("catalogues/Accepted");
    ASSERT_EQ(s->levels.size(), 2u);
    EXPECT_TRUE(s->levels[1].infSpawnRndCountEnemies);
}

}  // namespace
}  // namespace pb::test
