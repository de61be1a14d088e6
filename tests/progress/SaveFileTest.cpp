// The save file: its exact text, lenient reading, recovery from unreadable files and
// safe writing.
#include "progress/SaveFile.h"

#include "platform/core/Log.h"
#include "platform/io/Files.h"
#include "support/EngineTest.h"
#include "support/SaveRecords.h"
#include "support/TextFiles.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace pb {
namespace {

namespace fs = std::filesystem;
using test::ReadText;
using test::SampleSaveRecord;
using test::WriteText;

// The test's own copy of the first-launch values, written out by hand so that a change in
// SaveFile::FirstLaunchRecord() makes a test fail. Fields not set here keep the defaults of
// SaveDataToFile, which kFirstLaunchText pins as 0.
SaveDataToFile FirstLaunchRecord() {
    SaveDataToFile d;
    d.scores = 0;
    d.sceneName = "Parking";
    d.lvls = 1;
    d.firstLaunch = true;
    return d;
}

// Pins the key order, the four-space indent and the absence of a newline after the closing brace.
// The disk tests compare whole files with it as well, so any change in the layout shows up there
// too.
const char* const kFirstLaunchText =
    "{\n"
    "    \"scores\": 0,\n"
    "    \"sceneName\": \"Parking\",\n"
    "    \"lvls\": 1,\n"
    "    \"firstLaunch\": true,\n"
    "    \"randomLevelIndex\": 0,\n"
    "    \"atkRangeLvl\": 0,\n"
    "    \"atkSpeedLvl\": 0,\n"
    "    \"moveSpeedLvl\": 0,\n"
    "    \"accLvl\": 0,\n"
    "    \"hpLvl\": 0\n"
    "}";

// ------------------------------------------------------------------------- codec

TEST(SaveFileCodec, FirstLaunchRecordHasTheExactText) {
    EXPECT_EQ(SaveFile::Serialize(FirstLaunchRecord()), kFirstLaunchText);
    // The qualified call is the program's own function, the plain one is the helper above; they
    // share a name but are two separate definitions.
    EXPECT_EQ(SaveFile::FirstLaunchRecord(), FirstLaunchRecord());
}

// Uses the ends of the allowed ranges (lvls 1, atkRangeLvl 0, the counters at 2147483647), so a
// check that is off by one would add a note or change a value on the way back.
TEST(SaveFileCodec, RoundTripKeepsEveryFieldAndWritesUtf8AsIs) {
    SaveDataToFile d = SampleSaveRecord();
    d.scores = 2147483647;
    d.lvls = 1;
    d.hpLvl = 2147483647;
    d.atkRangeLvl = 0;
    // Mixes two-byte and three-byte UTF-8 characters, which must pass through unchanged, with
    // quotes and a backslash, which JSON requires to be escaped.
    d.sceneName = "Caf\xC3\xA9 \"Roof\" \\ \xE2\x9C\x93";
    const std::string text = SaveFile::Serialize(d);
    EXPECT_NE(text.find("Caf\xC3\xA9"), std::string::npos) << text;  // not \u-escaped
    const auto back = SaveFile::Read(text);
    ASSERT_TRUE(back.has_value()) << text;
    EXPECT_EQ(back->data, d);
    EXPECT_TRUE(back->problems.empty());
}

// One row of ParseTable. With no expected record the text must be refused as a whole, and the
// row's problems are not compared; with a record, an empty problems list means the text must be
// read without a single note.
struct ParseCase {
    const char* name;
    std::string text;
    std::optional<SaveDataToFile> expected;
    std::vector<std::string> problems;  // the notes, in this order
};

// A record with level 4 (most cases carry "lvls": 4 so that only the field under test
// can be bad), changed by `edit`.
SaveDataToFile Level4(void (*edit)(SaveDataToFile&) = nullptr) {
    // Starts from the empty record, so a field that `edit` leaves alone is expected to hold its
    // default. The parameter is a plain function pointer, so the lambdas in the table cannot
    // capture anything.
    SaveDataToFile d;
    d.lvls = 4;
    if (edit) edit(d);
    return d;
}

// Separates three outcomes: text that is refused, a record read without notes, and a record in
// which bad fields were replaced and named. A missing key and a bad value differ: without
// sceneName the default stays and nothing is noted, while "sceneName": 5 gives "Parking" and a
// note.
TEST(SaveFileCodec, ParseTable) {
    // The notes quote the parsed value, not the source text, which is why 5e0 is reported as 5.0
    // and {"v": 5} loses its space. The rows above 32 bits guard against narrowing before the
    // range check: 4294967301 is 4294967296 + 5, so a cast to a 32-bit int would give a believable
    // 5.
    const ParseCase cases[] = {
        // Not JSON, or not an object: no save file at all.
        {"empty text", "", std::nullopt, {}},
        {"only whitespace", " \n\t", std::nullopt, {}},
        {"cut off", "{\"scores\": 5,", std::nullopt, {}},
        {"trailing comma", "{\"scores\": 5,}", std::nullopt, {}},
        {"trailing junk", "{\"scores\": 5} x", std::nullopt, {}},
        {"two objects", "{}{}", std::nullopt, {}},
        {"single quotes", "{'scores': 5}", std::nullopt, {}},
        {"comment", "{\"scores\": 5 /* coins */}", std::nullopt, {}},
        {"invalid UTF-8 in a string", "{\"sceneName\": \"\xC3\x28\"}", std::nullopt, {}},
        {"array", "[1, 2]", std::nullopt, {}},
        {"number", "5", std::nullopt, {}},
        {"string", "\"Save\"", std::nullopt, {}},
        {"null", "null", std::nullopt, {}},
        {"bool", "true", std::nullopt, {}},
        // Objects. A missing key reads as the empty record's value; for the level number
        // that is below 1, so it takes its first-launch value and says so.
        {"empty object", "{}", Level4([](SaveDataToFile& d) { d.lvls = 1; }), {"lvls is missing"}},
        {"only the level", "{\"lvls\": 9}", Level4([](SaveDataToFile& d) { d.lvls = 9; }), {}},
        {"keys in another order",
         "{\"hpLvl\": 1, \"accLvl\": 2, \"moveSpeedLvl\": 3, \"atkSpeedLvl\": 4, \"atkRangeLvl\": 5, "
         "\"randomLevelIndex\": 6, \"firstLaunch\": false, \"lvls\": 27, \"sceneName\": \"Kitchen\", \"scores\": 4321}",
         SampleSaveRecord(),
         {}},
        {"unknown keys and wrong case are ignored",
         "{\"Scores\": 9, \"extra\": {\"nested\": [1, {\"lvls\": 4}]}, \"lvls\": 3}",
         Level4([](SaveDataToFile& d) { d.lvls = 3; }),
         {}},
        {"odd whitespace", "\r\n\t { \"lvls\"\n:\r7 ,\t\t\"hpLvl\" :2 } \n\n",
         Level4([](SaveDataToFile& d) { d.lvls = 7; d.hpLvl = 2; }), {}},
        {"byte-order mark", "\xEF\xBB\xBF{\"lvls\": 2}", Level4([](SaveDataToFile& d) { d.lvls = 2; }), {}},
        {"last of a repeated key", "{\"lvls\": 2, \"lvls\": 5}", Level4([](SaveDataToFile& d) { d.lvls = 5; }), {}},
        {"escaped string", "{\"sceneName\": \"Ro\\u00e9f\\n\", \"lvls\": 4}",
         Level4([](SaveDataToFile& d) { d.sceneName = "Ro\xC3\xA9" "f\n"; }), {}},
        {"any string is a scene name", "{\"sceneName\": \"\", \"lvls\": 4}", Level4(), {}},
        // A value of the wrong type takes the field's first-launch value, without
        // disturbing the other keys, and is named with the value found.
        {"int as string", "{\"scores\": \"1250\", \"lvls\": 4}", Level4(), {"scores: \"1250\" is not an integer"}},
        {"int as fraction", "{\"scores\": 5.5, \"lvls\": 4}", Level4(), {"scores: 5.5 is not an integer"}},
        {"int as whole float", "{\"lvls\": 4.0}", Level4([](SaveDataToFile& d) { d.lvls = 1; }),
         {"lvls: 4.0 is not an integer"}},
        {"int with exponent", "{\"scores\": 5e0, \"lvls\": 4}", Level4(), {"scores: 5.0 is not an integer"}},
        {"int as bool", "{\"scores\": true, \"lvls\": 4}", Level4(), {"scores: true is not an integer"}},
        {"int as null", "{\"accLvl\": null, \"lvls\": 4}", Level4(), {"accLvl: null is not an integer"}},
        {"int as array", "{\"atkSpeedLvl\": [5], \"lvls\": 4}", Level4(), {"atkSpeedLvl: [5] is not an integer"}},
        {"int as object", "{\"moveSpeedLvl\": {\"v\": 5}, \"lvls\": 4}", Level4(),
         {"moveSpeedLvl: {\"v\":5} is not an integer"}},
        {"string as number", "{\"sceneName\": 5, \"lvls\": 4}",
         Level4([](SaveDataToFile& d) { d.sceneName = "Parking"; }), {"sceneName: 5 is not a string"}},
        {"string as null", "{\"sceneName\": null, \"lvls\": 4}",
         Level4([](SaveDataToFile& d) { d.sceneName = "Parking"; }), {"sceneName: null is not a string"}},
        {"bool as number", "{\"firstLaunch\": 0, \"lvls\": 4}",
         Level4([](SaveDataToFile& d) { d.firstLaunch = true; }), {"firstLaunch: 0 is not true or false"}},
        {"bool as string", "{\"firstLaunch\": \"false\", \"lvls\": 4}",
         Level4([](SaveDataToFile& d) { d.firstLaunch = true; }), {"firstLaunch: \"false\" is not true or false"}},
        {"bool as true", "{\"firstLaunch\": true, \"lvls\": 4}", Level4([](SaveDataToFile& d) { d.firstLaunch = true; }),
         {}},
        // Ranges: 0 to 2147483647, the level number from 1. Never wrapped or clamped.
        {"int max everywhere",
         "{\"scores\": 2147483647, \"lvls\": 2147483647, \"randomLevelIndex\": 2147483647, \"atkRangeLvl\": 2147483647, "
         "\"atkSpeedLvl\": 2147483647, \"moveSpeedLvl\": 2147483647, \"accLvl\": 2147483647, \"hpLvl\": 2147483647}",
         Level4([](SaveDataToFile& d) {
             // The text of this row names neither sceneName nor firstLaunch, so those two keep
             // their defaults while all eight counters are set.
             d.scores = d.lvls = d.randomLevelIndex = d.atkRangeLvl = d.atkSpeedLvl = d.moveSpeedLvl = d.accLvl =
                 d.hpLvl = 2147483647;
         }),
         {}},
        {"int min", "{\"scores\": -2147483648, \"lvls\": 4}", Level4(), {"scores: -2147483648 is below 0"}},
        {"one above int max", "{\"scores\": 2147483648, \"lvls\": 4}", Level4(),
         {"scores: 2147483648 is above 2147483647"}},
        {"one below int min", "{\"scores\": -2147483649, \"lvls\": 4}", Level4(), {"scores: -2147483649 is below 0"}},
        {"2^32 (wraps to 0)", "{\"hpLvl\": 4294967296, \"lvls\": 4}", Level4(),
         {"hpLvl: 4294967296 is above 2147483647"}},
        {"2^32 + 5 (wraps to 5)", "{\"hpLvl\": 4294967301, \"lvls\": 4}", Level4(),
         {"hpLvl: 4294967301 is above 2147483647"}},
        {"2^63 (wraps negative)", "{\"scores\": 9223372036854775808, \"lvls\": 4}", Level4(),
         {"scores: 9223372036854775808 is above 2147483647"}},
        {"beyond 64 bits", "{\"hpLvl\": 123456789012345678901234567890, \"lvls\": 4}", Level4(),
         {"hpLvl: 1.2345678901234568e+29 is above 2147483647"}},
        {"huge float", "{\"scores\": 1e300, \"lvls\": 4}", Level4(), {"scores: 1e+300 is above 2147483647"}},
        {"negative zero", "{\"scores\": -0, \"lvls\": 4}", Level4(), {}},
        {"debt", "{\"scores\": -100, \"lvls\": 4}", Level4(), {"scores: -100 is below 0"}},
        {"level 0", "{\"lvls\": 0}", Level4([](SaveDataToFile& d) { d.lvls = 1; }), {"lvls: 0 is below 1"}},
        {"negative level", "{\"lvls\": -5}", Level4([](SaveDataToFile& d) { d.lvls = 1; }), {"lvls: -5 is below 1"}},
        {"negative skill level", "{\"hpLvl\": -3, \"accLvl\": 2, \"lvls\": 4}",
         Level4([](SaveDataToFile& d) { d.accLvl = 2; }), {"hpLvl: -3 is below 0"}},
        {"negative random level", "{\"randomLevelIndex\": -1, \"lvls\": 4}", Level4(),
         {"randomLevelIndex: -1 is below 0"}},
        {"level and skill levels at their first values", "{\"lvls\": 1, \"hpLvl\": 0, \"atkRangeLvl\": 0}",
         Level4([](SaveDataToFile& d) { d.lvls = 1; }), {}},
        // Every bad field is named, in the record's order; the good ones stay.
        {"several bad fields",
         "{\"hpLvl\": -1, \"lvls\": 4.0, \"sceneName\": \"Roof\", \"scores\": \"1250\", \"accLvl\": 3}",
         Level4([](SaveDataToFile& d) { d.lvls = 1; d.sceneName = "Roof"; d.accLvl = 3; }),
         {"scores: \"1250\" is not an integer", "lvls: 4.0 is not an integer", "hpLvl: -1 is below 0"}},
    };
    for (const ParseCase& c : cases) {
        // Adds the row's name to any failure below; without it all rows would report the same
        // source lines.
        SCOPED_TRACE(c.name);
        const auto got = SaveFile::Read(c.text);
        // Parse and Read must agree on what counts as a save at all, also for the rows that are
        // refused.
        EXPECT_EQ(SaveFile::Parse(c.text).has_value(), got.has_value());
        // A refused row ends here, since `got` holds nothing that the checks below could look at.
        if (!c.expected) {
            EXPECT_FALSE(got.has_value());
            continue;
        }
        // Guards the dereferences that follow. A failed ASSERT returns from the test, so the
        // remaining rows do not run then.
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(got->data, *c.expected) << "got:\n" << SaveFile::Serialize(got->data);
        // Compares number, wording and order of the notes. In "several bad fields" the text has
        // hpLvl first, yet the notes must come as scores, lvls, hpLvl.
        EXPECT_EQ(got->problems, c.problems);
        // Parse gives the same repaired record as Read but without the notes, so a caller that
        // cares about bad values has to use Read.
        EXPECT_EQ(SaveFile::Parse(c.text), got->data);
    }
}

TEST(SaveFileCodec, NotesStayOnOneShortLine) {
    const std::string longText(500, 'x');
    const auto got = SaveFile::Read("{\"lvls\": 4, \"scores\": \"line\\nbreak\\u0000\", \"hpLvl\": \"" + longText +
                                    "\", \"accLvl\": \"\xC3\xA9\"}");
    ASSERT_TRUE(got.has_value());
    ASSERT_EQ(got->problems.size(), 3u);
    EXPECT_EQ(got->problems[0], "scores: \"line\\nbreak\\u0000\" is not an integer");
    EXPECT_EQ(got->problems[1], "accLvl: \"\\u00e9\" is not an integer");  // ASCII only: safe to cut anywhere
    // hpLvl stands before accLvl in the text but after it in the record, so its note is the third
    // one. Its 500-character value has to be shortened for the note to stay below 100.
    EXPECT_LT(got->problems[2].size(), 100u) << got->problems[2];
    // The dots must follow a piece of the value itself, so a reader of the log sees both what was
    // found and that it was cut.
    EXPECT_NE(got->problems[2].find("xxx..."), std::string::npos) << got->problems[2];
}

// ------------------------------------------------------------------------- files

class SaveFileDisk : public ::testing::Test {
protected:
    // The order of these members matters: dir is initialised from temp, and save and bak from dir.
    // GoogleTest builds a new fixture object for each test, so the paths are set up again every
    // time.
    test::TempDir temp;
    fs::path dir = temp.path();
    fs::path save = dir / "Save.json";
    fs::path bak = dir / "Save.json.bak";
};

TEST_F(SaveFileDisk, MissingFileStartsFreshAndTouchesNothing) {
    LogCapture log;
    const auto r = SaveFile::Load(save);
    EXPECT_EQ(r.origin, SaveFile::Origin::None);
    // The result is the empty record, not the first-launch one, whose level is 1. Origin::None
    // tells the caller that nothing was loaded and that usable starting values are still to be
    // filled in.
    EXPECT_EQ(r.data, SaveDataToFile{});
    EXPECT_TRUE(fs::is_empty(dir));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SaveFileDisk, GoodFileIsLoadedQuietly) {
    WriteText(save, SaveFile::Serialize(SampleSaveRecord()));
    LogCapture log;
    const auto r = SaveFile::Load(save);
    EXPECT_EQ(r.origin, SaveFile::Origin::File);
    EXPECT_EQ(r.data, SampleSaveRecord());
    // Just the save file itself: loading a good file makes no backup, no kept copy and no
    // temporary.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    EXPECT_TRUE(log.Lines().empty());
}

struct RecoveryCase {
    const char* name;
    const char* saveText;
    std::optional<std::string> bakText;  // none: no backup file
    // With n older copies, the first free name for the new one is .corrupt for n = 0 and
    // .corrupt.n otherwise.
    int olderCorruptCopies;              // .corrupt, .corrupt.1, ... already there
    SaveFile::Origin origin;
};

TEST_F(SaveFileDisk, UnreadableFileIsKeptAsideAndTheBackupOrFreshValuesUsed) {
    const std::string goodBak = SaveFile::Serialize(SampleSaveRecord());
    const RecoveryCase cases[] = {
        {"garbage, no backup", "{\"scores\": 12", std::nullopt, 0, SaveFile::Origin::None},
        {"empty file, good backup", "", goodBak, 0, SaveFile::Origin::Backup},
        {"not an object, good backup", "[1]", goodBak, 1, SaveFile::Origin::Backup},
        {"garbage, garbage backup", "\x01\x02", std::string("{{"), 2, SaveFile::Origin::None},
        {"garbage, empty backup", "nul", std::string(), 0, SaveFile::Origin::None},
    };
    for (const RecoveryCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one folder, so leftovers must go first; a kept copy from the row before
        // would take the name that this row expects to be free.
        for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
        WriteText(save, c.saveText);
        // Makes the original readable by everyone, so that the 0600 found on the copy below cannot
        // simply have been taken over from it.
        ASSERT_EQ(::chmod(save.c_str(), 0644), 0);
        if (c.bakText) WriteText(bak, *c.bakText);
        fs::path kept = dir / "Save.json.corrupt";
        for (int i = 0; i < c.olderCorruptCopies; ++i) {
            const fs::path older = i == 0 ? kept : fs::path(kept.string() + "." + std::to_string(i));
            WriteText(older, "older copy " + std::to_string(i));
        }
        // Follows the numbering of the loop above: two older copies occupy .corrupt and
        // .corrupt.1, so the new one is expected at .corrupt.2.
        if (c.olderCorruptCopies > 0) kept = kept.string() + "." + std::to_string(c.olderCorruptCopies);

        LogCapture log;
        const auto r = SaveFile::Load(save);

        EXPECT_EQ(r.origin, c.origin);
        EXPECT_EQ(r.data, c.origin == SaveFile::Origin::Backup ? SampleSaveRecord() : SaveDataToFile{});
        // The bad file is copied aside under the first free name, as a file of its own
        // that only the owner can read; older copies stay.
        ASSERT_TRUE(fs::exists(kept)) << kept;
        EXPECT_EQ(ReadText(kept), c.saveText);
        struct stat st {};
        // lstat describes the entry itself, so a symbolic link in place of a real copy would not
        // pass as the file it points to.
        ASSERT_EQ(::lstat(kept.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        // A hard link to the save file would show a count of 2; it would share bytes and
        // permissions with the original, and a later write in place would change both.
        EXPECT_EQ(st.st_nlink, 1u);
        for (int i = 0; i < c.olderCorruptCopies; ++i) {
            const fs::path older = dir / ("Save.json.corrupt" + (i == 0 ? std::string() : "." + std::to_string(i)));
            EXPECT_EQ(ReadText(older), "older copy " + std::to_string(i));
        }
        // Loading itself neither deletes nor truncates the save file.
        EXPECT_EQ(ReadText(save), c.saveText);
        // Exactly one line, naming the file and where its copy went.
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find(save.string()), std::string::npos) << log.Lines()[0];
        EXPECT_NE(log.Lines()[0].find(kept.string()), std::string::npos) << log.Lines()[0];
    }
}

TEST_F(SaveFileDisk, SaveFileThatIsAFolderIsMovedAsideAsItIs) {
    // The subfolder makes the entry non-empty, which lets the check below show that the contents
    // went along with the move.
    fs::create_directories(save / "inside");
    WriteText(bak, SaveFile::Serialize(SampleSaveRecord()));
    LogCapture log;
    const auto r = SaveFile::Load(save);
    EXPECT_EQ(r.origin, SaveFile::Origin::Backup);
    EXPECT_EQ(r.data, SampleSaveRecord());
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_FALSE(fs::exists(save));  // the name is free for a good file again
    EXPECT_TRUE(fs::is_directory(dir / "Save.json.corrupt" / "inside"));
    // Shows that the freed name is usable: the record recovered from the backup can be written
    // where the folder used to be.
    ASSERT_TRUE(SaveFile::Save(save, r.data));
    EXPECT_EQ(ReadText(save), SaveFile::Serialize(SampleSaveRecord()));
}

// Covers files that are valid JSON objects but hold a bad value. Such a file could be used after
// repair, but a backup that reads without any problem is preferred to it.
TEST_F(SaveFileDisk, FileWithBadValuesIsKeptAsideAndTheBackupUsedOnlyWhenGood) {
    const std::string bad = R"({"scores": "1250", "lvls": 12, "hpLvl": 3, "firstLaunch": false})";
    // What the bad text is expected to become: lvls 12 and hpLvl 3 are taken over, the string
    // "1250" is replaced by 0 for scores, and the missing keys keep their defaults.
    SaveDataToFile repaired;
    repaired.lvls = 12;
    repaired.hpLvl = 3;
    // The third row is the subtle one: {"lvls": -1} can be parsed, but it has a problem of its
    // own, so the repaired save file wins over it.
    const struct {
        const char* name;
        std::optional<std::string> bakText;
        SaveFile::Origin origin;
        SaveDataToFile data;
    } cases[] = {
        {"no backup", std::nullopt, SaveFile::Origin::Repaired, repaired},
        {"good backup", SaveFile::Serialize(SampleSaveRecord()), SaveFile::Origin::Backup, SampleSaveRecord()},
        {"backup with a bad value too", std::string(R"({"lvls": -1})"), SaveFile::Origin::Repaired, repaired},
        {"unreadable backup", std::string("{"), SaveFile::Origin::Repaired, repaired},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
        WriteText(save, bad);
        if (c.bakText) WriteText(bak, *c.bakText);
        LogCapture log;
        const auto r = SaveFile::Load(save);
        EXPECT_EQ(r.origin, c.origin);
        EXPECT_EQ(r.data, c.data);
        EXPECT_EQ(ReadText(dir / "Save.json.corrupt"), bad);
        EXPECT_EQ(ReadText(save), bad);  // rewritten by the caller, not by the load
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find("scores: \"1250\" is not an integer"), std::string::npos) << log.Lines()[0];
        EXPECT_NE(log.Lines()[0].find((dir / "Save.json.corrupt").string()), std::string::npos) << log.Lines()[0];

        // The file with the bad value never becomes the backup.
        ASSERT_TRUE(SaveFile::Save(save, r.data));
        // At the time of this save the bad file was still in place as the current one. Whatever
        // backup existed must keep its bytes, even an unreadable one, and where there was none,
        // none may appear.
        if (c.bakText)
            EXPECT_EQ(ReadText(bak), *c.bakText);
        else
            EXPECT_FALSE(Files::Exists(bak));
    }
}

// The accepted names are the save file or its .bak, optionally followed by .corrupt, and after
// that optionally by a dot and a number. Near misses such as a bare trailing dot, a second number
// or other letter case must be refused.
TEST_F(SaveFileDisk, SaveFileNamesAreTheFileItsBackupAndTheirKeptCopies) {
    const struct {
        const char* name;
        bool owned;
    } cases[] = {
        {"Save.json", true},
        {"Save.json.bak", true},
        {"Save.json.corrupt", true},
        {"Save.json.corrupt.12", true},
        {"Save.json.bak.corrupt", true},
        {"Save.json.bak.corrupt.3", true},
        {"Save.json.bak.bak", false},
        {"Save.json.corrupt.", false},
        {"Save.json.corrupt.x", false},
        {"Save.json.corrupt.1.2", false},
        {"Save.json.old", false},
        {"Save.jsonx", false},
        {"save.json", false},
        {"Save", false},
        {"analytics.jsonl", false},
        {"", false},
    };
    // None of these files is created here, so the answer has to come from the name alone.
    for (const auto& c : cases) EXPECT_EQ(SaveFile::IsSaveFileName(save, c.name), c.owned) << c.name;
}

TEST_F(SaveFileDisk, SaveWritesTheTextAndKeepsThePreviousFileAsBackup) {
    SaveDataToFile first = FirstLaunchRecord();
    ASSERT_TRUE(SaveFile::Save(save, first));
    EXPECT_EQ(ReadText(save), kFirstLaunchText);
    EXPECT_FALSE(fs::exists(bak));  // nothing came before it

    SaveDataToFile second = SampleSaveRecord();
    ASSERT_TRUE(SaveFile::Save(save, second));
    EXPECT_EQ(ReadText(save), SaveFile::Serialize(second));
    EXPECT_EQ(ReadText(bak), kFirstLaunchText);

    SaveDataToFile third = second;
    // Makes the third record differ from the second, so the checks below can tell which of them
    // ended up in which file.
    third.scores += 100;
    ASSERT_TRUE(SaveFile::Save(save, third));
    EXPECT_EQ(ReadText(save), SaveFile::Serialize(third));
    // The backup is exactly one save behind: the second record has replaced the first-launch text
    // that was there before.
    EXPECT_EQ(ReadText(bak), SaveFile::Serialize(second));
    // No temporary files left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
}

TEST_F(SaveFileDisk, UnusableCurrentFileNeverReplacesAGoodBackup) {
    const std::string goodBak = SaveFile::Serialize(SampleSaveRecord());
    // Only the first text is broken JSON; the other two parse but break a range (level below 1,
    // negative scores). Checking merely that the current file parses would let those two overwrite
    // the good backup.
    for (const char* current : {"{ broken", "{\"lvls\": 0}", "{\"lvls\": 3, \"scores\": -1}"}) {
        SCOPED_TRACE(current);
        // Both files are written again for each text, since the save in the round before has
        // replaced the current one.
        WriteText(bak, goodBak);
        WriteText(save, current);
        ASSERT_TRUE(SaveFile::Save(save, FirstLaunchRecord()));
        EXPECT_EQ(ReadText(save), kFirstLaunchText);
        EXPECT_EQ(ReadText(bak), goodBak);
    }
}

TEST_F(SaveFileDisk, FailedWriteIsLoggedOnceAndLeavesTheOldFile) {
    const std::string old = SaveFile::Serialize(SampleSaveRecord());
    WriteText(save, old);
    // Block the writer's temporary name with a folder that cannot be removed.
    const fs::path blocker = dir / ("Save.json.tmp-" + std::to_string(::getpid()));
    // The name carries this process's own id because Save runs in this process here. The subfolder
    // keeps the blocker from being deleted by a plain unlink or rmdir.
    fs::create_directories(blocker / "inside");

    LogCapture log;
    EXPECT_FALSE(SaveFile::Save(save, FirstLaunchRecord()));
    EXPECT_EQ(ReadText(save), old);
    const auto errors = log.LinesAt(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    // Together with the check above this means that the error is the only line at any level.
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(errors[0].find(save.string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("exists"), std::string::npos) << errors[0];  // the system's reason
}

// Kills a process that saves without pause at twelve different moments and checks that the save
// file, and the backup if there is one, can still be parsed each time. Afterwards it checks that
// the next load clears away what dead writers left, and nothing else.
TEST_F(SaveFileDisk, KilledWhileSavingNeverLeavesABrokenFile) {
    // Puts a complete file in place first, so the save file must exist in every round, even if the
    // child dies before finishing its first save.
    ASSERT_TRUE(SaveFile::Save(save, FirstLaunchRecord()));
    std::set<int> killed;
    for (int round = 0; round < 12; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Only the child runs this branch. It changes its own copy of memory, so the parent
            // sees its work through the files alone.
            SaveDataToFile d = SampleSaveRecord();
            // Long names make each write span several blocks.
            d.sceneName.assign(20000 + round * 997, 'x');
            // Never ends by itself: the child must not return into the test framework, where it
            // would carry on as a second test run. Raising scores makes each write differ from the
            // last.
            for (;;) {
                ++d.scores;
                SaveFile::Save(save, d);
            }
        }
        // The delay grows from 300 microseconds in round 0 to 10200 in round 11, while the scene
        // name grows from 20000 to 30967 characters, so the kills land at different points of a
        // save.
        std::this_thread::sleep_for(std::chrono::microseconds(300 + round * 900));
        ::kill(child, SIGKILL);
        // Waiting for the child makes sure that it is gone before the files are read; otherwise
        // the checks could race with a save still in progress.
        int status = 0;
        ::waitpid(child, &status, 0);
        const auto text = Files::ReadAllText(save);
        ASSERT_TRUE(text.has_value()) << "round " << round;
        EXPECT_TRUE(SaveFile::Parse(*text).has_value()) << "round " << round << ": " << text->size() << " bytes";
        const auto backup = Files::ReadAllText(bak);
        // The backup may be absent as long as no child has got far enough to make one, but if it
        // exists it must be whole.
        if (backup) {
            EXPECT_TRUE(SaveFile::Parse(*backup).has_value()) << "round " << round;
        }
        // A killed writer's temporary file (when the kill came mid-write) stays until the
        // next start; only killed writers leave one.
        killed.insert(static_cast<int>(child));
        for (const auto& e : fs::directory_iterator(dir)) {
            // Yields a value only for names that have the form of a temporary; the writer's
            // process id is part of that name.
            const auto temp = Files::ParseTemporaryName(e.path().filename().string());
            if (temp) {
                // Leftovers from earlier rounds may still lie here, so the id is looked up among
                // all children killed so far and not just compared with the latest one.
                EXPECT_EQ(killed.count(temp->pid), 1u) << e.path();
            }
        }
    }
    // The temporaries a killed writer of each kind leaves, in case no kill above came
    // mid-write, and entries that are not temporaries of the save's files.
    const pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    // _exit skips exit handlers and the flushing of buffers copied from the parent, so the child
    // cannot print the test output a second time.
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    // This child has exited and been waited for, so its id stands for a writer that is no longer
    // running.
    const std::string pid = std::to_string(gone);
    for (const char* name : {"Save.json", "Save.json.bak", "Save.json.corrupt", "Save.json.bak.corrupt.2"})
        WriteText(dir / (std::string(name) + ".tmp-" + pid), "half-written");
    // Each name fails for a different reason: notes.txt is not a save file, Save.json.old is not
    // one of the names the save owns, and the last one carries the id of this test's parent
    // process, which may still be alive and writing.
    const std::set<std::string> others = {"notes.txt.tmp-" + pid, "Save.json.old.tmp-" + pid,
                                          "Save.json.tmp-" + std::to_string(::getppid())};
    for (const std::string& name : others) WriteText(dir / name, "not ours, or still being written");

    // The next start.
    LogCapture log;
    const auto r = SaveFile::Load(save);
    EXPECT_EQ(r.origin, SaveFile::Origin::File);
    std::set<std::string> left;
    for (const auto& e : fs::directory_iterator(dir))
        if (Files::ParseTemporaryName(e.path().filename().string())) left.insert(e.path().filename().string());
    // Comparing whole sets checks both directions: each temporary of a dead writer is gone, and
    // none of the three other entries was touched.
    EXPECT_EQ(left, others);
    // One summary line is expected although at least the four files planted above had to be
    // removed.
    EXPECT_EQ(log.Count("temporary file(s) left by interrupted saves"), 1) << ::testing::PrintToString(log.Lines());
}

}  // namespace
}  // namespace pb
