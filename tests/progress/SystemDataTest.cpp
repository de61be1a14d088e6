// The progress store: start-up against the files it finds, the application hooks, and
// its static operations.
#include "progress/SystemData.h"

#include "platform/assets/Registry.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/io/DataFolder.h"
#include "progress/SaveFile.h"
#include "support/EngineTest.h"
#include "support/TextFiles.h"
#include "support/GameStatics.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <climits>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace pb {
namespace {

namespace fs = std::filesystem;
using test::ReadText;
using test::WriteText;

// The record that first-launch start-up must leave in memory and, serialized, in Save.json. The
// fields not set here keep their defaults, and the tests compare the whole record, so a stray
// change to one of them fails too.
SaveDataToFile FirstLaunchRecord() {
    SaveDataToFile d;
    d.sceneName = "Parking";
    d.lvls = 1;
    d.firstLaunch = true;
    return d;
}

// Start-up tests against real files. The data folder and the game's static state outlive a single
// test, so both are set before it and put back after it.
class SystemDataStartup : public test::EngineTest {
protected:
    // No store is created here: a test first writes the files it wants start-up to find and then
    // calls CreateStore.
    void SetUp() override {
        DataFolder::SetPath(dir);
        // The reset has to come before the leftovers are planted below, or it could wipe them and
        // the creation hook would have nothing to clear.
        test::ResetGameStatics();
        // Values a previous run might have left; the creation hook clears them.
        SystemData::EnemyForTranslate = "Enemy_2";
        SystemData::killObj = true;
        SystemData::canAnimate = true;
    }
    void TearDown() override {
        test::ResetGameStatics();
        DataFolder::SetPath({});
    }

    // AddComponent runs the store's creation hook before it returns. The files must therefore be
    // in place before this call, and the tests can check the result right after it without
    // stepping a frame.
    SystemData& CreateStore() {
        GameObject& go = GameObject::Create("SystemData");
        return go.AddComponent<SystemData>();
    }

    // Counts the entries directly inside the data folder by walking a fresh iterator to the end,
    // so a backup or a set-aside file beside the save would raise the number.
    size_t FileCount() const {
        return static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
    }

    test::TempDir temp;
    // Members are initialized in the order of their declaration: dir needs temp, and save needs
    // dir. Keep them in this order.
    fs::path dir = temp.path();
    fs::path save = dir / "Save.json";
};

TEST_F(SystemDataStartup, FirstRunCreatesTheFileAtOnce) {
    SystemData& store = CreateStore();
    // Written inside the creation hook, before any frame runs.
    ASSERT_TRUE(fs::exists(save));
    // The text on disk must match the serializer's output exactly, not just parse to the same
    // values.
    EXPECT_EQ(ReadText(save), SaveFile::Serialize(FirstLaunchRecord()));
    EXPECT_EQ(SystemData::saveDataToFile, FirstLaunchRecord());
    EXPECT_EQ(SystemData::Instance.Get(), &store);
    // Compared as paths rather than strings, so that a different way of writing the separators
    // does not matter.
    EXPECT_EQ(fs::path(SystemData::path), save);
    EXPECT_EQ(store.gameObject().scene(), &engine->PersistentScene());
    // These three were planted with other values in SetUp, so the checks show that the hook
    // cleared them rather than that they were never set.
    EXPECT_EQ(SystemData::EnemyForTranslate, "");
    EXPECT_FALSE(SystemData::killObj);
    EXPECT_FALSE(SystemData::canAnimate);
    EXPECT_TRUE(SystemData::GetFirstLaunch());
}

// A file with firstLaunch still true loses only its progress: scores go from 900 to 0, the level
// from 6 to 1 and the scene from Roof to Parking. Skill levels and the random level index stay.
TEST_F(SystemDataStartup, FileStillMarkingFirstLaunchIsResetAndRewritten) {
    SaveDataToFile old;
    old.scores = 900;
    old.lvls = 6;
    old.hpLvl = 3;
    old.accLvl = 2;
    old.randomLevelIndex = 4;
    old.sceneName = "Roof";
    old.firstLaunch = true;
    WriteText(save, SaveFile::Serialize(old));

    CreateStore();

    // Starting from a copy of the old record makes the check cover what must stay as well,
    // including firstLaunch, which remains true.
    SaveDataToFile expected = old;
    expected.scores = 0;
    expected.lvls = 1;
    expected.sceneName = "Parking";
    EXPECT_EQ(SystemData::saveDataToFile, expected);
    EXPECT_EQ(ReadText(save), SaveFile::Serialize(expected));
}

TEST_F(SystemDataStartup, FileAfterFirstLaunchIsUsedAsItIsAndNotRewritten) {
    // Compact, reordered, with an unknown key: any rewrite would change these bytes.
    const std::string text =
        "{\"lvls\":12,\"scores\":345,\"firstLaunch\":false,\"sceneName\":\"Ring\",\"hpLvl\":4,\"note\":1}";
    WriteText(save, text);
    // Taken before the store starts, so that even a rewrite with identical bytes can show up as a
    // changed time.
    const auto mtime = fs::last_write_time(save);

    CreateStore();

    // Keys the file leaves out, such as accLvl, must load as the record's defaults, and the
    // unknown key "note" must not stop the load.
    SaveDataToFile expected;
    expected.lvls = 12;
    expected.scores = 345;
    expected.sceneName = "Ring";
    expected.hpLvl = 4;
    EXPECT_EQ(SystemData::saveDataToFile, expected);
    EXPECT_EQ(ReadText(save), text);
    EXPECT_EQ(fs::last_write_time(save), mtime);
    EXPECT_EQ(FileCount(), 1u);  // no backup either: nothing was saved
}

// The main file is JSON cut off in the middle. Start-up takes the backup's record, writes it back
// as the main file and keeps the broken text under a third name.
TEST_F(SystemDataStartup, UnreadableFileRecoversFromTheBackupAndIsMadeGoodAgain) {
    SaveDataToFile good;
    good.scores = 77;
    good.lvls = 9;
    good.sceneName = "Stadium";
    WriteText(save, "{\"scores\": 80, \"lvls\"");
    WriteText(dir / "Save.json.bak", SaveFile::Serialize(good));

    // Capturing has to begin before the store is created, since the load that logs the problem
    // happens inside that call.
    LogCapture log;
    CreateStore();

    EXPECT_EQ(SystemData::saveDataToFile, good);
    EXPECT_EQ(ReadText(save), SaveFile::Serialize(good));
    EXPECT_EQ(ReadText(dir / "Save.json.corrupt"), "{\"scores\": 80, \"lvls\"");
    // Rewriting the main file must not push the broken text into the backup, which would destroy
    // the one good copy.
    EXPECT_EQ(ReadText(dir / "Save.json.bak"), SaveFile::Serialize(good));
    EXPECT_EQ(log.Lines().size(), 1u);
}

// With neither a usable file nor a backup, the result is the same as on a first run, except that
// the unusable text is kept aside and one line is logged.
TEST_F(SystemDataStartup, UnreadableFileWithoutBackupStartsAsAFirstLaunch) {
    WriteText(save, "not json");
    LogCapture log;
    CreateStore();
    EXPECT_EQ(SystemData::saveDataToFile, FirstLaunchRecord());
    EXPECT_EQ(ReadText(save), SaveFile::Serialize(FirstLaunchRecord()));
    EXPECT_EQ(ReadText(dir / "Save.json.corrupt"), "not json");
    EXPECT_FALSE(fs::exists(dir / "Save.json.bak"));  // the bad file is no backup
    EXPECT_EQ(log.Lines().size(), 1u);
}

// Engine::Pause(true) means going to the background and saves; Pause(false) is the return and must
// leave the file alone.
TEST_F(SystemDataStartup, PauseSavesResumeDoesNotQuitSaves) {
    WriteText(save, "{\"lvls\": 3, \"firstLaunch\": false}");
    CreateStore();
    SystemData::AddScores(50);

    engine->Pause(false);
    // The bytes are still the original ones, which shows two things: resuming does not save, and
    // AddScores changed only the record in memory.
    EXPECT_EQ(ReadText(save), "{\"lvls\": 3, \"firstLaunch\": false}");

    engine->Pause(true);
    auto onDisk = SaveFile::Parse(ReadText(save));
    ASSERT_TRUE(onDisk.has_value());
    EXPECT_EQ(onDisk->scores, 50);
    // The level came from the file and was not touched, so saving the new score must carry it
    // along.
    EXPECT_EQ(onDisk->lvls, 3);

    // Changing the level from 3 to 4 after the last save lets the check below tell a save made on
    // quitting from the one made on pausing.
    SystemData::IncreaseLvl();
    engine->Quit();
    onDisk = SaveFile::Parse(ReadText(save));
    ASSERT_TRUE(onDisk.has_value());
    EXPECT_EQ(*onDisk, SystemData::saveDataToFile);
    EXPECT_EQ(onDisk->lvls, 4);
}

// Fills a store by field name, the way data would, and reads the values back through its members.
// Renaming a registered field breaks this test, as it would break data that uses the old name.
TEST_F(SystemDataStartup, DesignerFieldsAreRegisteredUnderTheirNames) {
    const TypeInfo* type = Registry::Find("SystemData");
    ASSERT_NE(type, nullptr);
    auto created = Registry::Create(*type);
    ReadContext ctx;
    ctx.file = "test";
    // The JSON library makes an object of this list because each entry is a pair that begins with
    // a string. An entry of another shape would turn the whole value into an array.
    const nlohmann::json values = {{"emojePrefab", "Effects/Emoje"},
                                   {"playerSmile", "smile_player"},
                                   {"smiles2d", {"smile_1", "smile_2"}},
                                   {"skipMenuScene", true},
                                   {"winVisiblePrefab", "Effects/WinVisible"}};
    for (const auto& [name, value] : values.items()) {
        const FieldBase* field = type->FindField(name);
        ASSERT_NE(field, nullptr) << name;
        // The field reads into an untyped instance, so type->self first turns the created object
        // into the pointer that the field expects.
        field->Read(type->self(created.get()), value, ctx);
    }
    auto* store = dynamic_cast<SystemData*>(created.get());
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->EmojePrefab().path, "Effects/Emoje");
    EXPECT_EQ(store->GetPlayerSmile().name, "smile_player");
    ASSERT_EQ(store->smiles2d.size(), 2u);
    EXPECT_EQ(store->smiles2d[1].name, "smile_2");
    EXPECT_TRUE(store->SkipMenuScene());
    EXPECT_EQ(store->winVisiblePrefab.path, "Effects/WinVisible");
}

// ------------------------------------------------------------------ static operations

class SystemDataOps : public ::testing::Test {
protected:
    // No engine is started for these tests: they work on static state or on a store made as a
    // plain local object, so the reset is the only preparation.
    void SetUp() override { test::ResetGameStatics(); }
    void TearDown() override { test::ResetGameStatics(); }
};

// Reading through the empty Instance must throw an error that names the reference. The exception
// is caught by hand because its message is checked too.
TEST_F(SystemDataOps, InstanceWithoutAStoreNamesItselfWhenRead) {
    try {
        (void)SystemData::Instance->SkipMenuScene();
        FAIL() << "expected MissingReference";
    } catch (const MissingReference& e) {
        EXPECT_NE(std::string(e.what()).find("SystemData.Instance"), std::string::npos) << e.what();
    }
}

TEST_F(SystemDataOps, SkillLevelsMapToTheirOwnFields) {
    // Pointers to members let one loop set and check a different field for each skill.
    const struct {
        SkillType skill;
        int32_t SaveDataToFile::*field;
    } map[] = {
        {SkillType::Hp, &SaveDataToFile::hpLvl},
        {SkillType::Acc, &SaveDataToFile::accLvl},
        {SkillType::MoveSpd, &SaveDataToFile::moveSpeedLvl},
        {SkillType::AtkRange, &SaveDataToFile::atkRangeLvl},
        {SkillType::AtkSpeed, &SaveDataToFile::atkSpeedLvl},
    };
    for (const auto& m : map) {
        SCOPED_TRACE(static_cast<int>(m.skill));
        // A fresh record for each skill keeps the 7 in a single field. The upgrade must turn it
        // into 8, and comparing the whole record catches a skill wired to another's field.
        SystemData::saveDataToFile = {};
        SystemData::saveDataToFile.*m.field = 7;
        EXPECT_EQ(SystemData::GetSkillLevel(m.skill), 7);
        SystemData::UpgradeSkillLevel(m.skill);
        SaveDataToFile expected;
        expected.*m.field = 8;
        EXPECT_EQ(SystemData::saveDataToFile, expected);  // no other field moved
    }
}

TEST_F(SystemDataOps, NoneAndUnknownSkillsReadZeroAndChangeNothing) {
    SaveDataToFile all;
    // With 5 in all the numbers, reading a wrong field would give 5 instead of 0, and a wrong
    // upgrade would leave a 6 behind.
    all.hpLvl = all.accLvl = all.moveSpeedLvl = all.atkRangeLvl = all.atkSpeedLvl = 5;
    all.scores = all.lvls = all.randomLevelIndex = 5;
    for (int v : {0, 6, -1, 99}) {
        SystemData::saveDataToFile = all;
        EXPECT_EQ(SystemData::GetSkillLevel(static_cast<SkillType>(v)), 0) << v;
        SystemData::UpgradeSkillLevel(static_cast<SkillType>(v));
        EXPECT_EQ(SystemData::saveDataToFile, all) << v;
    }
}

TEST_F(SystemDataOps, CountersHaveNoFloorButDoNotOverflow) {
    SystemData::AddScores(100);
    SystemData::AddScores(-130);
    EXPECT_EQ(SystemData::GetScores(), -30);
    SystemData::DecreaseLvl();
    EXPECT_EQ(SystemData::GetTotalLvl(), -1);

    // One below the maximum plus 5 must stop at INT_MAX. Signed overflow is undefined in C++, so
    // the limit has to be applied without first computing an int sum that is too large.
    SystemData::saveDataToFile.scores = INT_MAX - 1;
    SystemData::AddScores(5);
    EXPECT_EQ(SystemData::GetScores(), INT_MAX);
    SystemData::saveDataToFile.scores = INT_MIN + 1;
    SystemData::AddScores(-5);
    EXPECT_EQ(SystemData::GetScores(), INT_MIN);
    SystemData::saveDataToFile.lvls = INT_MAX;
    SystemData::IncreaseLvl();
    EXPECT_EQ(SystemData::GetTotalLvl(), INT_MAX);
    SystemData::saveDataToFile.hpLvl = INT_MAX;
    SystemData::UpgradeSkillLevel(SkillType::Hp);
    EXPECT_EQ(SystemData::GetSkillLevel(SkillType::Hp), INT_MAX);
}

// SetStartData edits the record it is given, not the static one. Here 5000, 40 and Kitchen become
// 0, 1 and Parking, and firstLaunch is raised, while the random level and the skills stay.
TEST_F(SystemDataOps, SetStartDataLeavesSkillsAndRandomLevel) {
    SystemData store;
    SaveDataToFile d;
    d.scores = 5000;
    d.lvls = 40;
    d.sceneName = "Kitchen";
    d.randomLevelIndex = 3;
    d.atkSpeedLvl = 9;
    d.moveSpeedLvl = 2;
    store.SetStartData(d);
    SaveDataToFile expected = FirstLaunchRecord();
    expected.randomLevelIndex = 3;
    expected.atkSpeedLvl = 9;
    expected.moveSpeedLvl = 2;
    EXPECT_EQ(d, expected);
}

TEST_F(SystemDataOps, SetSceneNameAndStartCityPos) {
    // The first nine rows form a ring: each "to" is the next row's "from", and Basketball2 leads
    // back to Parking. Names must match exactly, so "parking" is unknown. Position 0 alone does
    // not tell Parking from an unknown name.
    const struct {
        const char* from;
        const char* to;
        int pos;
    } cases[] = {
        {"Parking", "SwimmingPool", 0},
        {"SwimmingPool", "Ring", 1},
        {"Ring", "Stadium", 2},
        {"Stadium", "Kitchen", 3},
        {"Kitchen", "Basketball", 4},
        {"Basketball", "Roof", 5},
        {"Roof", "SwimmingPool2", 6},
        {"SwimmingPool2", "Basketball2", 7},
        {"Basketball2", "Parking", 8},
        // Not a city location (fight scenes included): left alone, position 0.
        {"Parking1", "Parking1", 0},
        {"parking", "parking", 0},
        {"LongRoad", "LongRoad", 0},
        {"", "", 0},
    };
    for (const auto& c : cases) {
        SystemData::saveDataToFile.sceneName = c.from;
        // The position has to be read before SetSceneName, which replaces the name it is worked
        // out from.
        EXPECT_EQ(SystemData::GetStartCityPos(), c.pos) << c.from;
        SystemData::SetSceneName();
        EXPECT_EQ(SystemData::GetSceneName(), c.to) << c.from;
    }
}

TEST_F(SystemDataOps, GetEnemySmileTable) {
    SystemData store;
    store.playerSmile = Sprite{"player"};
    store.smiles2d = {Sprite{"one"}, Sprite{"two"}, Sprite{"three"}};
    // The name is split at underscores and the second piece must be digits only, counted from 1:
    // "Enemy_3" gives 3 and so smiles2d[2]. In "Enemy__2" the second piece is empty, so the
    // player's smile is used.
    const struct {
        const char* enemy;
        const char* smile;
    } cases[] = {
        {"Enemy_1", "one"},
        {"Enemy_3", "three"},
        {"Enemy_2_Big", "two"},  // only the second piece counts
        {"_2", "two"},
        {"Enemy_02", "two"},
        {"", "player"},
        {"Enemy", "player"},
        {"Enemy_", "player"},
        {"Enemy__2", "player"},
        {"Enemy_two", "player"},
        {"Enemy_2x", "player"},
        {"Enemy_ 2", "player"},
        {"Enemy_+2", "player"},
        {"Enemy_2.0", "player"},
        // A number without a picture falls back instead of reading past the list.
        {"Enemy_0", "player"},
        {"Enemy_4", "player"},
        {"Enemy_-1", "player"},
        {"Enemy_2147483647", "player"},
        {"Enemy_4294967298", "player"},  // overflows; wrapped it would be 2
        {"Enemy_99999999999999999999", "player"},
    };
    for (const auto& c : cases) {
        SystemData::EnemyForTranslate = c.enemy;
        EXPECT_EQ(store.GetEnemySmile().name, c.smile) << c.enemy;
    }
    // SetEnemyName must feed the same value that the loop above assigned directly, so the smile
    // follows it.
    SystemData::SetEnemyName("Enemy_1");
    EXPECT_EQ(SystemData::GetEnemyName(), "Enemy_1");
    EXPECT_EQ(store.GetEnemySmile().name, "one");
}

}  // namespace
}  // namespace pb
