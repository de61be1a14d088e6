// The progress store's start-up against hostile or damaged save files: links out of the
// data folder, entries that are no files, values of the wrong type or out of range. Every
// case must leave everything outside the data folder as it was, keep the original aside,
// start with sound values and leave a save file that the next start reads quietly.
#include "platform/core/Log.h"
#include "platform/io/DataFolder.h"
#include "platform/io/Files.h"
#include "progress/SaveFile.h"
#include "progress/SystemData.h"
#include "support/EngineTest.h"
#include "support/SaveRecords.h"
#include "support/TextFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace pb {
namespace {

namespace fs = std::filesystem;
using test::ReadText;
using test::SampleSaveRecord;
using test::WriteText;
using Files::EntryType;

unsigned ModeOf(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
    return st.st_mode & 0777;
}

// Everything under a folder: kind, bytes or link target, permissions and link count.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        struct stat st {};
        ::lstat(e.path().c_str(), &st);
        std::string what = std::to_string(st.st_mode) + " " + std::to_string(st.st_nlink) + " ";
        if (S_ISREG(st.st_mode)) what += ReadText(e.path());
        if (S_ISLNK(st.st_mode)) what += fs::read_symlink(e.path()).string();
        out[fs::relative(e.path(), root).string()] = what;
    }
    return out;
}

// The sample's text with some values replaced by raw JSON text.
std::string SampleText(const std::map<std::string, std::string>& raw) {
    const SaveDataToFile d = SampleSaveRecord();
    const std::pair<const char*, std::string> fields[] = {
        {"scores", std::to_string(d.scores)},
        {"sceneName", "\"" + d.sceneName + "\""},
        {"lvls", std::to_string(d.lvls)},
        {"firstLaunch", "false"},
        {"randomLevelIndex", std::to_string(d.randomLevelIndex)},
        {"atkRangeLvl", std::to_string(d.atkRangeLvl)},
        {"atkSpeedLvl", std::to_string(d.atkSpeedLvl)},
        {"moveSpeedLvl", std::to_string(d.moveSpeedLvl)},
        {"accLvl", std::to_string(d.accLvl)},
        {"hpLvl", std::to_string(d.hpLvl)},
    };
    std::string text = "{";
    for (const auto& [key, value] : fields) {
        const auto it = raw.find(key);
        text += std::string(text.size() > 1 ? ", " : "") + "\"" + key + "\": " + (it != raw.end() ? it->second : value);
    }
    return text + "}";
}

SaveDataToFile Backup() {
    SaveDataToFile d;
    d.scores = 900;
    d.sceneName = "Ring";
    d.lvls = 8;
    d.hpLvl = 2;
    return d;
}

SaveDataToFile SampleWith(void (*edit)(SaveDataToFile&)) {
    SaveDataToFile d = SampleSaveRecord();
    edit(d);
    return d;
}

// The start-up's record for a first launch whose skills and random level survive.
SaveDataToFile FirstLaunchKeeping(const SaveDataToFile& kept) {
    SaveDataToFile d = SaveFile::FirstLaunchRecord();
    d.randomLevelIndex = kept.randomLevelIndex;
    d.atkRangeLvl = kept.atkRangeLvl;
    d.atkSpeedLvl = kept.atkSpeedLvl;
    d.moveSpeedLvl = kept.moveSpeedLvl;
    d.accLvl = kept.accLvl;
    d.hpLvl = kept.hpLvl;
    return d;
}

struct StartCase {
    std::string name;
    // Puts the save file (and a backup, when the case has one) into `data`; `outside` is
    // a folder beside it that holds victim.txt, a good save (Save.json) and a folder.
    std::function<void(const fs::path& data, const fs::path& outside)> plant;
    SaveDataToFile expected;               // the record in use after start-up
    std::vector<std::string> names;        // beside Save.json afterwards; the first is the original kept aside
    EntryType keptType = EntryType::File;  // what that is
    std::string keptText;                  // its bytes (a file) or target (a link)
    std::vector<std::string> warned;       // what the warnings must say
};

class SaveLoaderTest : public test::EngineTest {
protected:
    void SetUp() override {
        fs::create_directories(data);
        fs::create_directories(outside / "folder");
        WriteText(outside / "victim.txt", "x\n");
        WriteText(outside / "folder" / "inside.txt", "inside");
        WriteText(outside / "Save.json", SampleText({}));
        ::chmod((outside / "victim.txt").c_str(), 0644);
        ResetStatics();
    }
    void TearDown() override {
        ResetStatics();
        DataFolder::SetPath({});
    }
    static void ResetStatics() {
        SystemData::Instance = nullptr;
        SystemData::path.clear();
        SystemData::saveDataToFile = {};
    }
    void Start() {
        engine.reset();
        ResetStatics();
        engine = test::StartEngine();
        DataFolder::SetPath(data);
        GameObject::Create("SystemData").AddComponent<SystemData>();
    }
    std::set<std::string> Listing() const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(data)) names.insert(e.path().filename().string());
        return names;
    }

    test::TempDir temp;
    fs::path data = temp / "data";
    fs::path outside = temp / "outside";
    fs::path save = data / "Save.json";
};

// A row for a regular save file with these raw values, no backup.
StartCase Values(std::string name, std::map<std::string, std::string> raw, SaveDataToFile expected,
                 std::vector<std::string> warned) {
    const std::string text = SampleText(raw);
    return {std::move(name),
            [text](const fs::path& d, const fs::path&) { WriteText(d / "Save.json", text); },
            std::move(expected),
            warned.empty() ? std::vector<std::string>{} : std::vector<std::string>{"Save.json.corrupt"},
            EntryType::File,
            text,
            std::move(warned)};
}

std::vector<StartCase> Cases() {
    const SaveDataToFile first = SaveFile::FirstLaunchRecord();
    auto link = [](const char* target) {
        return [target](const fs::path& d, const fs::path& o) { fs::create_symlink(o / target, d / "Save.json"); };
    };
    std::vector<StartCase> cases = {
        // Links and entries that are not files: moved aside as they are, never followed.
        {"link to a file outside", link("victim.txt"), first, {"Save.json.corrupt"}, EntryType::Link, "victim.txt",
         {"is a symbolic link"}},
        {"link to a good save outside", link("Save.json"), first, {"Save.json.corrupt"}, EntryType::Link, "Save.json",
         {"is a symbolic link"}},
        {"link to a folder outside", link("folder"), first, {"Save.json.corrupt"}, EntryType::Link, "folder",
         {"is a symbolic link"}},
        {"dangling link", link("nothing"), first, {"Save.json.corrupt"}, EntryType::Link, "nothing",
         {"is a symbolic link"}},
        {"link, with a good backup",
         [](const fs::path& d, const fs::path& o) {
             fs::create_symlink(o / "victim.txt", d / "Save.json");
             WriteText(d / "Save.json.bak", SaveFile::Serialize(Backup()));
         },
         Backup(), {"Save.json.corrupt", "Save.json.bak"}, EntryType::Link, "victim.txt",
         {"is a symbolic link", "started from the backup"}},
        {"fifo", [](const fs::path& d, const fs::path&) { ASSERT_EQ(::mkfifo((d / "Save.json").c_str(), 0644), 0); },
         first, {"Save.json.corrupt"}, EntryType::Other, "", {"is not a regular file"}},
        {"folder", [](const fs::path& d, const fs::path&) { fs::create_directories(d / "Save.json" / "x"); }, first,
         {"Save.json.corrupt"}, EntryType::Folder, "", {"is a folder"}},
        // A backup that is a link goes aside too, and is never read.
        {"good file, backup a link to a good save outside",
         [](const fs::path& d, const fs::path& o) {
             WriteText(d / "Save.json", SampleText({}));
             fs::create_symlink(o / "Save.json", d / "Save.json.bak");
         },
         SampleSaveRecord(), {"Save.json.bak.corrupt"}, EntryType::Link, "Save.json", {"Save backup", "is a symbolic link"}},
        {"garbage file, backup a link to a good save outside",
         [](const fs::path& d, const fs::path& o) {
             WriteText(d / "Save.json", "{\"scores\":");
             fs::create_symlink(o / "Save.json", d / "Save.json.bak");
         },
         first, {"Save.json.corrupt", "Save.json.bak.corrupt"}, EntryType::File, "{\"scores\":",
         {"is not readable", "Save backup"}},
        // A bad value with a good backup: the backup is used.
        {"wrong type, with a good backup",
         [](const fs::path& d, const fs::path&) {
             WriteText(d / "Save.json", SampleText({{"scores", "\"1250\""}}));
             WriteText(d / "Save.json.bak", SaveFile::Serialize(Backup()));
         },
         Backup(), {"Save.json.corrupt", "Save.json.bak"}, EntryType::File, SampleText({{"scores", "\"1250\""}}),
         {"scores: \"1250\" is not an integer", "started from the backup"}},
        // At the 32-bit limit every counter is sound: kept as it is, nothing set aside.
        Values("every counter at int max",
               {{"scores", "2147483647"}, {"lvls", "2147483647"}, {"randomLevelIndex", "2147483647"},
                {"atkRangeLvl", "2147483647"}, {"atkSpeedLvl", "2147483647"}, {"moveSpeedLvl", "2147483647"},
                {"accLvl", "2147483647"}, {"hpLvl", "2147483647"}},
               SampleWith([](SaveDataToFile& d) {
                   d.scores = d.lvls = d.randomLevelIndex = d.atkRangeLvl = d.atkSpeedLvl = d.moveSpeedLvl =
                       d.accLvl = d.hpLvl = INT_MAX;
               }),
               {}),
        Values("every counter at int min",
               {{"scores", "-2147483648"}, {"lvls", "-2147483648"}, {"randomLevelIndex", "-2147483648"},
                {"atkRangeLvl", "-2147483648"}, {"atkSpeedLvl", "-2147483648"}, {"moveSpeedLvl", "-2147483648"},
                {"accLvl", "-2147483648"}, {"hpLvl", "-2147483648"}},
               SampleWith([](SaveDataToFile& d) {
                   d.scores = d.randomLevelIndex = d.atkRangeLvl = d.atkSpeedLvl = d.moveSpeedLvl = d.accLvl =
                       d.hpLvl = 0;
                   d.lvls = 1;
               }),
               {"scores: -2147483648 is below 0", "lvls: -2147483648 is below 1", "hpLvl: -2147483648 is below 0"}),
        // Out of range.
        Values("balance 2^63", {{"scores", "9223372036854775808"}}, SampleWith([](SaveDataToFile& d) { d.scores = 0; }),
               {"scores: 9223372036854775808 is above 2147483647"}),
        Values("level 1e300", {{"lvls", "1e300"}}, SampleWith([](SaveDataToFile& d) { d.lvls = 1; }),
               {"lvls: 1e+300 is above 2147483647"}),
        Values("skill level 2^32", {{"hpLvl", "4294967296"}}, SampleWith([](SaveDataToFile& d) { d.hpLvl = 0; }),
               {"hpLvl: 4294967296 is above 2147483647"}),
        Values("skill level beyond 64 bits", {{"atkRangeLvl", "123456789012345678901234567890"}},
               SampleWith([](SaveDataToFile& d) { d.atkRangeLvl = 0; }), {"atkRangeLvl: 1.2345678901234568e+29"}),
        // Below the first value.
        Values("debt", {{"scores", "-100"}}, SampleWith([](SaveDataToFile& d) { d.scores = 0; }),
               {"scores: -100 is below 0"}),
        Values("negative level", {{"lvls", "-5"}}, SampleWith([](SaveDataToFile& d) { d.lvls = 1; }),
               {"lvls: -5 is below 1"}),
        Values("level 0", {{"lvls", "0"}}, SampleWith([](SaveDataToFile& d) { d.lvls = 1; }), {"lvls: 0 is below 1"}),
        Values("negative skill level", {{"hpLvl", "-3"}}, SampleWith([](SaveDataToFile& d) { d.hpLvl = 0; }),
               {"hpLvl: -3 is below 0"}),
        Values("negative random level", {{"randomLevelIndex", "-1"}},
               SampleWith([](SaveDataToFile& d) { d.randomLevelIndex = 0; }), {"randomLevelIndex: -1 is below 0"}),
    };
    // The wrong type for each field, no backup: that field alone gets its first-launch
    // value. A first-launch flag that is no flag makes it a first launch again.
    const struct {
        const char* key;
        const char* raw;
        const char* note;
        void (*edit)(SaveDataToFile&);
    } wrongTypes[] = {
        {"scores", "\"1250\"", "scores: \"1250\" is not an integer", [](SaveDataToFile& d) { d.scores = 0; }},
        {"sceneName", "5", "sceneName: 5 is not a string", [](SaveDataToFile& d) { d.sceneName = "Parking"; }},
        {"lvls", "4.0", "lvls: 4.0 is not an integer", [](SaveDataToFile& d) { d.lvls = 1; }},
        {"firstLaunch", "\"false\"", "firstLaunch: \"false\" is not true or false",
         [](SaveDataToFile& d) { d = FirstLaunchKeeping(d); }},
        {"randomLevelIndex", "true", "randomLevelIndex: true is not an integer",
         [](SaveDataToFile& d) { d.randomLevelIndex = 0; }},
        {"atkRangeLvl", "null", "atkRangeLvl: null is not an integer", [](SaveDataToFile& d) { d.atkRangeLvl = 0; }},
        {"atkSpeedLvl", "[4]", "atkSpeedLvl: [4] is not an integer", [](SaveDataToFile& d) { d.atkSpeedLvl = 0; }},
        {"moveSpeedLvl", "{\"v\": 3}", "moveSpeedLvl: {\"v\":3} is not an integer",
         [](SaveDataToFile& d) { d.moveSpeedLvl = 0; }},
        {"accLvl", "\"2\"", "accLvl: \"2\" is not an integer", [](SaveDataToFile& d) { d.accLvl = 0; }},
        {"hpLvl", "1.5", "hpLvl: 1.5 is not an integer", [](SaveDataToFile& d) { d.hpLvl = 0; }},
    };
    for (const auto& w : wrongTypes)
        cases.push_back(Values(std::string("wrong type: ") + w.key, {{w.key, w.raw}}, SampleWith(w.edit), {w.note}));
    return cases;
}

TEST_F(SaveLoaderTest, HostileAndDamagedSaveFilesTable) {
    for (const StartCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        for (const auto& e : fs::directory_iterator(data)) fs::remove_all(e.path());
        c.plant(data, outside);
        const auto outsideBefore = Snapshot(outside);
        const std::string bakBefore = ReadText(data / "Save.json.bak");

        LogCapture log;
        Start();

        // Nothing outside the data folder changed.
        EXPECT_EQ(Snapshot(outside), outsideBefore);
        // Sound values.
        const SaveDataToFile& d = SystemData::saveDataToFile;
        EXPECT_EQ(d, c.expected) << SaveFile::Serialize(d);
        EXPECT_GE(d.scores, 0);
        EXPECT_GE(d.lvls, 1);
        for (int v : {d.randomLevelIndex, d.atkRangeLvl, d.atkSpeedLvl, d.moveSpeedLvl, d.accLvl, d.hpLvl}) EXPECT_GE(v, 0);
        // The save file is a regular file holding them; one made anew is owner-only.
        ASSERT_EQ(Files::TypeOf(save), EntryType::File);
        EXPECT_EQ(SaveFile::Parse(ReadText(save)), c.expected);
        const bool madeAnew = !c.names.empty() && c.names[0] == "Save.json.corrupt" && c.keptType != EntryType::File;
        if (madeAnew) {
            EXPECT_EQ(ModeOf(save), 0600u);
        }

        // The original is kept aside as it was; a copy is owner-only.
        std::set<std::string> expectedNames = {"Save.json"};
        for (const std::string& n : c.names) expectedNames.insert(n);
        EXPECT_EQ(Listing(), expectedNames);
        if (!c.names.empty()) {
            const fs::path kept = data / c.names[0];
            EXPECT_EQ(Files::TypeOf(kept), c.keptType);
            if (c.keptType == EntryType::Link) {
                EXPECT_EQ(fs::read_symlink(kept), outside / c.keptText);
            }
            if (c.keptType == EntryType::File) {
                EXPECT_EQ(ReadText(kept), c.keptText);
                EXPECT_EQ(ModeOf(kept), 0600u);
            }
        }
        if (!bakBefore.empty() && Files::TypeOf(data / "Save.json.bak") == EntryType::File) {
            EXPECT_EQ(ReadText(data / "Save.json.bak"), bakBefore);  // a good backup stays
        }

        // Each warning names the file and what was wrong with it.
        const std::vector<std::string> warnings = log.LinesAt(LogLevel::Warning);
        if (c.warned.empty()) {
            EXPECT_TRUE(warnings.empty()) << ::testing::PrintToString(warnings);
        }
        for (const std::string& w : c.warned) {
            bool found = false;
            for (const std::string& line : warnings) found = found || line.find(w) != std::string::npos;
            EXPECT_TRUE(found) << "no warning says \"" << w << "\": " << ::testing::PrintToString(warnings);
        }

        // The next start reads the file as it is: nothing more to set aside or repair.
        auto keptAside = [this] {
            std::set<std::string> out;
            for (const std::string& n : Listing())
                if (n.find(".corrupt") != std::string::npos) out.insert(n);
            return out;
        };
        const std::set<std::string> keptAfterFirst = keptAside();
        LogCapture again;
        Start();
        EXPECT_EQ(SystemData::saveDataToFile, c.expected);
        EXPECT_EQ(keptAside(), keptAfterFirst);
        EXPECT_TRUE(again.LinesAt(LogLevel::Warning).empty()) << ::testing::PrintToString(again.Lines());
        EXPECT_EQ(Snapshot(outside), outsideBefore);
    }
}

}  // namespace
}  // namespace pb
