// The level catalogue and its controller: which catalogue entry a level number plays,
// starting, going on to and restarting levels, the draw for the levels above 20, the one
// persistent controller, and the catalogues that are refused when they are read.
#include "progress/LevelsController.h"

#include "platform/assets/Registry.h"
#include "platform/assets/Resources.h"
#include "platform/core/Random.h"
#include "platform/io/DataFolder.h"
#include "platform/io/Files.h"
#include "progress/LevelsSettings.h"
#include "progress/SaveFile.h"
#include "progress/SystemData.h"
#include "support/EngineTest.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace pb {
namespace {

using test::EngineTest;
using test::TempDir;

// A catalogue of `count` levels: level i is fought in scene i mod 10 against "Enemy_<i+1>".
LevelsSettings MakeCatalogue(int count) {
    // Levels and playerSpeed grow in step, because playerSpeed is read with the level's index. The
    // scenes repeat after ten levels: index 9 is fought in location 9, index 10 in location 0
    // again.
    LevelsSettings s;
    for (int i = 0; i < count; ++i) {
        LevelInfo level;
        level.location = i % 10;
        // Numbers below ten get a leading zero, so i = 8 gives "Enemy_09" and i = 9 gives
        // "Enemy_10". The tests compare these names exactly.
        level.enemyName = (i + 1 < 10 ? "Enemy_0" : "Enemy_") + std::to_string(i + 1);
        s.levels.push_back(level);
        s.playerSpeed.push_back(8.0f);
    }
    return s;
}

// The start scene of these tests: a marker and the controller, reading catalogues/Three:
//   index 0: Parking, "Enemy_01"   index 1: Ring, "Enemy_02"   index 2: Parking, "Enemy_03"
const char* const kStartScene = R"({ "objects": [
    { "name": "StartMarker" },
    { "name": "Levels", "components": [ { "type": "LevelsController", "levelsSettings": "catalogues/Three" } ] }
] })";
// This scene has no controller of its own, so a controller still there after loading it is the one
// that outlived the scene change.
const char* const kMenuScene = R"({ "objects": [ { "name": "MenuMarker" } ] })";

// The controller and the save record are reached through statics that outlive a single test, so
// this fixture puts them back to a known state around each one. Tests either build a controller in
// code with AddController or load one from scene text with LoadStartScene.
class LevelsControllerTest : public EngineTest {
protected:
    // Instance has to be empty before a test makes its controller: with another one still
    // registered, the new one would count as a later copy and destroy its own object. The fixed
    // seed makes the random draws the same on each run.
    LevelsControllerTest() : EngineTest("levels") {
        SystemData::saveDataToFile = {};
        SystemData::EnemyForTranslate.clear();
        LevelsController::Instance = nullptr;
        Random::InitState(2024);
    }
    // RandomizeNextLevel's test points the data folder at a temporary directory that is local to
    // the test body and gone by the time this runs. Clearing both paths keeps the next test from
    // writing to it.
    ~LevelsControllerTest() override {
        DataFolder::SetPath({});
        SystemData::path.clear();
    }

    // A controller made in code with a catalogue made in code.
    LevelsController& AddController(LevelsSettings catalogue) {
        // The catalogue goes straight into the field, so no asset file is read and the checks made
        // while reading one don't apply. The game object stays with the engine; the caller only
        // gets a reference.
        auto& c = GameObject::Create("Levels").AddComponent<LevelsController>();
        c.levelsSettings.data = std::make_shared<const LevelsSettings>(std::move(catalogue));
        return c;
    }

    // The returned reference relies on the loaded controller having registered itself in Instance.
    // It stays usable across later scene loads, because the controller moves to the persistent
    // scene.
    LevelsController& LoadStartScene() {
        LoadSceneText(kStartScene, "Start");
        return *LevelsController::Instance;
    }

    // RandomLevelIndex sets the drawn index when given an argument and reads it when called
    // without one. The index only matters for level numbers above 20, so tests of lower numbers
    // can leave it at 0.
    static void SetLevel(int lvls, int randomLevelIndex = 0) {
        SystemData::saveDataToFile.lvls = lvls;
        SystemData::RandomLevelIndex(randomLevelIndex);
    }

    // Only the active scene is searched, so the controller's object in the persistent scene isn't
    // found here. Callers check the result for null.
    GameObject* ActiveRoot(const std::string& name) { return engine->ActiveScene().FindRoot(name); }
};

// ------------------------------------------------------------------ level number -> index

TEST_F(LevelsControllerTest, LevelNumbersPlayTheCatalogueInOrderThenTheDrawnEntry) {
    // Level numbers in lvls count from 1, while randomLevelIndex and expected are catalogue
    // indexes counting from 0.
    struct Case {
        int catalogueSize;
        int lvls;
        int randomLevelIndex;
        int expected;
    };
    // Up to level 20 the index is (lvls - 1) modulo the catalogue size: level 15 of 10 entries
    // gives 14 % 10 = 4, and level 20 of 3 entries gives 19 % 3 = 1. From 21 on it is the drawn
    // index itself. The first rows carry a drawn index of 7, which would show up at once if it
    // were used too early.
    const Case cases[] = {
        {10, 1, 7, 0},   {10, 10, 7, 9},  {10, 11, 7, 0},  {10, 15, 7, 4},
        {10, 20, 7, 9},  {10, 21, 7, 7},  {10, 22, 3, 3},  {10, INT_MAX, 9, 9},
        // A longer catalogue: entries from 20 on are only reached by the draw.
        {25, 1, 23, 0},  {25, 20, 23, 19}, {25, 21, 23, 23}, {25, 21, 24, 24},
        // Shorter ones repeat from the start.
        {3, 4, 2, 0},    {3, 20, 2, 1},   {1, 13, 0, 0},
    };
    // One controller serves all cases while its catalogue is swapped underneath, so an index or
    // size remembered from an earlier case would make a later one fail.
    LevelsController& c = AddController(MakeCatalogue(1));
    // The capture spans the whole loop, so a warning in a single case is enough to fail the check
    // at the end.
    LogCapture log;
    for (const Case& k : cases) {
        SCOPED_TRACE("catalogue of " + std::to_string(k.catalogueSize) + ", lvls " + std::to_string(k.lvls));
        c.levelsSettings.data = std::make_shared<const LevelsSettings>(MakeCatalogue(k.catalogueSize));
        SetLevel(k.lvls, k.randomLevelIndex);
        EXPECT_EQ(c.CurrLevelNum(), k.expected);
        // Comparing addresses shows that CurrLevel hands out the entry inside the catalogue and
        // not a copy of it.
        EXPECT_EQ(&c.CurrLevel(), &c.LevelsSettings().levels[static_cast<size_t>(k.expected)]);
    }
    // The streamed message is only evaluated when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(log.LinesAt(LogLevel::Warning).empty()) << log.LinesAt(LogLevel::Warning).front();
}

TEST_F(LevelsControllerTest, EditedSaveValuesFallBackToTheFirstLevelWithAWarning) {
    struct Case {
        int lvls;
        int randomLevelIndex;
        const char* warning;
    };
    // With ten entries the valid drawn indexes are 0 to 9. In the rows with a level number below 1
    // the drawn index is a valid 4, so falling back to entry 0 can't be confused with playing the
    // draw.
    const Case cases[] = {
        {21, 10, "randomLevelIndex 10"},           // one past the last entry
        {35, -1, "randomLevelIndex -1"},
        {INT_MAX, INT_MAX, "randomLevelIndex 2147483647"},
        {0, 4, "level number 0"},                  // the remainder would be negative
        {-7, 4, "level number -7"},
        {INT_MIN, 4, "level number -2147483648"},  // (n - 1) would overflow
    };
    LevelsController& c = AddController(MakeCatalogue(10));
    for (const Case& k : cases) {
        SCOPED_TRACE("lvls " + std::to_string(k.lvls) + ", randomLevelIndex " + std::to_string(k.randomLevelIndex));
        SetLevel(k.lvls, k.randomLevelIndex);
        // A new capture for each case keeps an earlier case's warning from satisfying this one.
        LogCapture log;
        EXPECT_EQ(c.CurrLevelNum(), 0);
        EXPECT_EQ(&c.CurrLevel(), &c.LevelsSettings().levels[0]);
        EXPECT_EQ(c.StartLevel(false), "Parking");
        EXPECT_EQ(SystemData::EnemyForTranslate, "Enemy_01");
        const auto warnings = log.LinesAt(LogLevel::Warning);
        // The number of warnings is left open, since several calls above meet the same bad value.
        // The list must not be empty, though, because front() is read next.
        ASSERT_FALSE(warnings.empty());
        EXPECT_NE(warnings.front().find(k.warning), std::string::npos) << warnings.front();
    }
}

TEST_F(LevelsControllerTest, WithoutACatalogueTheErrorNamesTheField) {
    auto& c = GameObject::Create("Levels").AddComponent<LevelsController>();
    SetLevel(1);
    try {
        // The call has to throw before FAIL is reached. The checks after the catch block then hold
        // StartLevel and RandomizeNextLevel to the same exception, so none of them may go on with
        // a missing catalogue.
        c.CurrLevelNum();
        FAIL() << "expected MissingReference";
    } catch (const MissingReference& e) {
        EXPECT_NE(std::string(e.what()).find("levelsSettings"), std::string::npos) << e.what();
    }
    EXPECT_THROW(c.StartLevel(false), MissingReference);
    EXPECT_THROW(c.RandomizeNextLevel(), MissingReference);
}

// ------------------------------------------------------------------ starting levels

TEST_F(LevelsControllerTest, StartLevelNamesTheSceneAndLoadsItOnlyWhenAsked) {
    struct Case {
        int lvls;
        const char* scene;
        const char* enemy;
        const char* sceneMarker;
    };
    const Case cases[] = {
        {1, "Parking", "Enemy_01", "ParkingArena"},
        {2, "Ring", "Enemy_02", "RingArena"},
        {3, "Parking", "Enemy_03", "ParkingArena"},
        {5, "Ring", "Enemy_02", "RingArena"},  // the three levels again from level 4
    };
    // The controller is loaded once and used for all rows, although each row replaces the active
    // scene twice.
    LevelsController& c = LoadStartScene();
    for (const Case& k : cases) {
        SCOPED_TRACE("lvls " + std::to_string(k.lvls));
        // Going back to the menu first makes a load visible: StartLevel(false) must leave the menu
        // active, and StartLevel(true) must replace it.
        LoadSceneText(kMenuScene, "MainMenu");
        SetLevel(k.lvls);

        // The stale text proves that StartLevel writes the enemy's name on each call, even when it
        // loads nothing.
        SystemData::EnemyForTranslate = "stale";
        EXPECT_EQ(c.StartLevel(false), k.scene);
        EXPECT_EQ(SystemData::EnemyForTranslate, k.enemy);
        Step();  // nothing was left pending either
        EXPECT_EQ(SceneManager::ActiveSceneName(), "MainMenu");
        EXPECT_NE(ActiveRoot("MenuMarker"), nullptr);

        SystemData::EnemyForTranslate = "stale";
        EXPECT_EQ(c.StartLevel(true), k.scene);
        EXPECT_EQ(SystemData::EnemyForTranslate, k.enemy);
        // The new scene is already active before any Step, so the load happens within the call.
        EXPECT_EQ(SceneManager::ActiveSceneName(), k.scene);
        EXPECT_NE(ActiveRoot(k.sceneMarker), nullptr);
        EXPECT_EQ(LevelsController::Instance.Get(), &c);  // the controller outlived the load
        EXPECT_EQ(SystemData::GetTotalLvl(), k.lvls);
        // The Parking scene brings its own controller object, which is only marked for destruction
        // during the load. This step finishes that before the next row loads another scene.
        Step();
    }
}

TEST_F(LevelsControllerTest, RestartPlaysThePreviousNumberAndNextPlaysTheCurrentOne) {
    // Called by name, as the buttons of the end-of-fight windows call them.
    struct Case {
        const char* method;
        int lvls;
        int randomLevelIndex;
        int lvlsAfter;
        const char* scene;
        const char* enemy;
    };
    // RestartLevel lowers the number first and then plays it: 3 becomes 2, index 1, "Ring". From
    // 22 it becomes 21, still above 20, so the drawn entry 1 is played. From 21 it becomes 20, and
    // 19 % 3 = 1 replaces the drawn entry 2. NextLevel leaves the number as it is.
    const Case cases[] = {
        {"RestartLevel", 3, 0, 2, "Ring", "Enemy_02"},
        {"RestartLevel", 2, 0, 1, "Parking", "Enemy_01"},
        {"RestartLevel", 22, 1, 21, "Ring", "Enemy_02"},  // above 20 the drawn entry stays
        {"RestartLevel", 21, 2, 20, "Ring", "Enemy_02"},  // back to the ordered levels
        {"NextLevel", 3, 0, 3, "Parking", "Enemy_03"},
        {"NextLevel", 2, 0, 2, "Ring", "Enemy_02"},
        {"NextLevel", 30, 1, 30, "Ring", "Enemy_02"},
    };
    LevelsController& c = LoadStartScene();
    // The lookup goes through the registered type, so renaming or unregistering one of these
    // methods fails here and not only when a button is pressed.
    const TypeInfo* type = Registry::Of<LevelsController>();
    ASSERT_NE(type, nullptr);
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.method) + " at lvls " + std::to_string(k.lvls));
        LoadSceneText(kMenuScene, "MainMenu");
        SetLevel(k.lvls, k.randomLevelIndex);
        const MethodInfo* method = type->FindMethod(k.method);
        ASSERT_NE(method, nullptr);
        method->invoke(&c, Json());
        EXPECT_EQ(SystemData::GetTotalLvl(), k.lvlsAfter);
        // Neither method draws again; the stored index must come through unchanged.
        EXPECT_EQ(SystemData::RandomLevelIndex(), k.randomLevelIndex);
        EXPECT_EQ(SceneManager::ActiveSceneName(), k.scene);
        EXPECT_EQ(SystemData::EnemyForTranslate, k.enemy);
        Step();
    }
}

// ------------------------------------------------------------------ the draw above 20

TEST_F(LevelsControllerTest, RandomizeNextLevelDrawsEveryIndexAndSavesEachDraw) {
    TempDir data;
    // The folder must be set before SystemData is added, because adding it writes the save file at
    // once.
    DataFolder::SetPath(data.path());
    GameObject::Create("Store").AddComponent<SystemData>();  // writes a new save file
    const auto saveFile = data / "Save.json";
    ASSERT_TRUE(Files::Exists(saveFile));

    LevelsController& c = LoadStartScene();  // three levels
    // A number above 20 makes CurrLevelNum return the drawn index, which the loop relies on. The
    // score gives the saved record a second value to lose if only the index were written.
    SystemData::saveDataToFile.lvls = 23;
    SystemData::saveDataToFile.scores = 1234;

    // Counts how often each index comes up. With even draws, the chance that 60 of them miss one
    // of three entries is below one in a billion, and the fixed seed makes the result repeatable.
    std::array<int, 3> seen{};
    for (int draw = 0; draw < 60; ++draw) {
        SCOPED_TRACE("draw " + std::to_string(draw));
        c.RandomizeNextLevel();
        const int index = SystemData::RandomLevelIndex();
        // Both bounds are fatal checks because the index is used as an array subscript right after
        // them.
        ASSERT_GE(index, 0);
        ASSERT_LT(index, 3);
        ++seen[static_cast<size_t>(index)];
        EXPECT_EQ(c.CurrLevelNum(), index);

        // The file is read back after each draw, so a draw that is only kept in memory, or saved
        // later, is caught in its own round.
        const auto text = Files::ReadAllText(saveFile);
        ASSERT_TRUE(text.has_value());
        const auto saved = SaveFile::Parse(*text);
        ASSERT_TRUE(saved.has_value()) << *text;
        EXPECT_EQ(*saved, SystemData::saveDataToFile) << *text;
    }
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_GT(seen[i], 0) << "index " << i << " never drawn";
}

// ------------------------------------------------------------------ one controller per run

TEST_F(LevelsControllerTest, ALaterSceneCopyDestroysItsOwnObjectAndTheFirstStays) {
    LevelsController& first = LoadStartScene();
    ASSERT_EQ(LevelsController::Instance.Get(), &first);
    EXPECT_EQ(first.gameObject().scene(), &engine->PersistentScene());

    // The Parking fixture scene carries its own controller (on an object with a child).
    for (const char* scene : {"Parking", "Ring", "Parking"}) {
        SCOPED_TRACE(scene);
        SceneManager::LoadScene(scene);
        ASSERT_EQ(SceneManager::ActiveSceneName(), scene);
        // Ref is used instead of a plain pointer because it tests false once its object is
        // destroyed, so it can still be asked after Step. In a scene without such an object both
        // refs stay empty and the later checks hold trivially.
        Ref<GameObject> copy = ActiveRoot("SceneLevels");
        Ref<GameObject> copyChild;
        if (copy) {
            copyChild = &copy->transform().GetChild(0)->gameObject();
            // The copy is only marked while the scene loads and goes away in the next Step, taking
            // its child with it. Until then two controllers exist, and Instance must already name
            // the first.
            EXPECT_TRUE(copy->IsPendingDestroy());
        }
        EXPECT_EQ(LevelsController::Instance.Get(), &first);
        Step();
        EXPECT_FALSE(copy);
        EXPECT_FALSE(copyChild);
        EXPECT_EQ(LevelsController::Instance.Get(), &first);
        EXPECT_EQ(first.gameObject().scene(), &engine->PersistentScene());
    }
    EXPECT_NE(ActiveRoot("ParkingArena"), nullptr);  // the rest of the scene is untouched
}

// ------------------------------------------------------------------ reading catalogues

TEST_F(LevelsControllerTest, CataloguesThatBreakTheRulesAreRefusedNamingLevelAndField) {
    struct Case {
        const char* asset;
        std::vector<std::string> mentions;
    };
    // Valid locations run from 0 to 9, so 10 and -1 are the nearest values outside. Levels are
    // named by their index from 0, so "levels[2]" is the third level.
    const Case cases[] = {
        {"catalogues/refused/Empty", {"Empty.json", "levels is empty"}},
        {"catalogues/refused/NoLevels", {"NoLevels.json", "levels is empty"}},
        {"catalogues/refused/LocationTen", {"LocationTen.json", "levels[2]", "location 10"}},
        {"catalogues/refused/LocationNegative", {"LocationNegative.json", "levels[1]", "location -1"}},
        {"catalogues/refused/ShortPlayerSpeed", {"ShortPlayerSpeed.json", "levels[3]", "playerSpeed"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.asset);
        try {
            // The result is dropped because only the exception counts. A catalogue that is
            // accepted is recorded as a failure without ending the loop, so the other rows still
            // run.
            Resources::LoadData<LevelsSettings>(k.asset);
            ADD_FAILURE() << "the catalogue was accepted";
        } catch (const AssetError& e) {
            const std::string message = e.what();
            for (const std::string& m : k.mentions) EXPECT_NE(message.find(m), std::string::npos) << message;
        }
    }
}

TEST_F(LevelsControllerTest, EveryFieldIsReadAndUnwrittenOnesKeepTheirDefaults) {
    // Edges: locations 0 and 9, camView by number and by name, an extra player speed.
    const auto s = Resources::LoadData<LevelsSettings>("catalogues/Edges");
    ASSERT_EQ(s->levels.size(), 2u);
    // More speeds than levels are allowed and kept, while fewer are refused. The exact comparison
    // works because these values have exact float forms.
    EXPECT_EQ(s->playerSpeed, (std::vector<float>{7.0f, 7.5f, 99.0f}));

    const LevelInfo& a = s->levels[0];
    EXPECT_EQ(a.location, 9);
    EXPECT_EQ(a.camView, CameraRotateMode::ToMinusX);
    EXPECT_EQ(a.enemyName, "Enemy_09");
    EXPECT_FLOAT_EQ(a.atkRangeMod, 1.0f);
    EXPECT_FALSE(a.infSpawnRndCountEnemies);
    EXPECT_FALSE(a.flipView);
    EXPECT_FALSE(a.useCustomCamView);
    EXPECT_FLOAT_EQ(a.enemyAcc, 100.0f);
    EXPECT_FLOAT_EQ(a.enemySpread, 15.0f);
    EXPECT_TRUE(a.enemies.empty());

    const LevelInfo& b = s->levels[1];
    EXPECT_EQ(b.location, 0);
    EXPECT_EQ(b.camView, CameraRotateMode::ToPlusX);
    EXPECT_TRUE(b.useCustomCamView);
    ASSERT_EQ(b.enemies.size(), 1u);
    const EnemyInfo& e = b.enemies[0];
    EXPECT_EQ(e.hp, 2);
    EXPECT_EQ(e.spawnPoint, 3);
    EXPECT_EQ(e.startMoveTriggerIndex, 1);
    EXPECT_TRUE(e.isStay);
    EXPECT_TRUE(e.triggerNextEmenyAfterDie);
    EXPECT_TRUE(e.moveWhenPlayerEnterTrigger);

    // The controller's designer-set field in scene data reads the same shared asset.
    LevelsController& c = LoadStartScene();
    EXPECT_EQ(c.levelsSettings.name, "catalogues/Three");
    // Equal pointers mean that the scene field and a direct load share one object, so the
    // catalogue isn't read into a second copy.
    EXPECT_EQ(c.levelsSettings.get(), Resources::LoadData<LevelsSettings>("catalogues/Three").get());
}

TEST_F(LevelsControllerTest, TheShippedCatalogueLoadsAndItsEnemiesAreUsable) {
    // The root has to change before the load, since asset names are looked up below it.
    Assets::SetRoot(PB_DEFAULT_ASSETS_DIR);
    const auto s = Resources::LoadData<LevelsSettings>("levels/LevelsSettings");  // passes the checks
    ASSERT_FALSE(s->levels.empty());
    // A word, '_' and the enemy's number: the number picks the enemy's emoji picture.
    const std::regex enemyName("[A-Za-z]+_[0-9]+");
    for (size_t i = 0; i < s->levels.size(); ++i) {
        const LevelInfo& level = s->levels[i];
        SCOPED_TRACE("levels[" + std::to_string(i) + "]");
        // The whole name must match: "Enemy_07" passes, while "Enemy" and "Enemy_07b" fail.
        EXPECT_TRUE(std::regex_match(level.enemyName, enemyName)) << level.enemyName;
        // Indexing by level stays in range because a catalogue with fewer speeds than levels would
        // already have been refused by the load.
        EXPECT_GT(s->playerSpeed[i], 0.0f);
        EXPECT_FALSE(level.enemies.empty());
        for (const EnemyInfo& e : level.enemies) {
            EXPECT_GT(e.hp, 0);
            EXPECT_GE(e.spawnPoint, 0);  // the fight scenes have six spawn points per view
            EXPECT_LE(e.spawnPoint, 5);
            EXPECT_GE(e.startMoveTriggerIndex, 0);  // and two start-move triggers
            EXPECT_LE(e.startMoveTriggerIndex, 1);
        }
    }
}

}  // namespace
}  // namespace pb
