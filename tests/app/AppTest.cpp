// Whole-program runs of the game executable, headless.
#include "support/EngineTest.h"
#include "support/TextFiles.h"
#include "support/RunGame.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace pb::test {
namespace {

TEST(GameExecutable, HeadlessRunCreatesTheFirstLaunchSaveFile) {
    TempDir dir;
    auto data = dir / "data";
    RunResult r = RunGame({"--headless", "--frames", "10", "--data-dir", data.string(), "--seed", "1"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("ran 10 frames"), std::string::npos) << r.output;
    const std::string expected =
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
    EXPECT_EQ(ReadText(data / "Save.json"), expected);
}

TEST(GameExecutable, KeepsProgressOfAnEarlierRun) {
    TempDir dir;
    auto data = dir / "data";
    std::filesystem::create_directories(data);
    {
        std::ofstream out(data / "Save.json");
        out << R"({"scores": 420, "sceneName": "Ring", "lvls": 7, "firstLaunch": false, "hpLvl": 2})";
    }
    RunResult r = RunGame({"--headless", "--frames", "5", "--data-dir", data.string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::string saved = ReadText(data / "Save.json");
    EXPECT_NE(saved.find("\"scores\": 420"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"lvls\": 7"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"hpLvl\": 2"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"firstLaunch\": false"), std::string::npos) << saved;
}

TEST(GameExecutable, ASaveFileLinkedOutOfTheDataFolderIsMovedAsideAndLeftoversCleared) {
    TempDir dir;
    const auto data = dir / "data";
    const auto victim = dir / "victim.txt";
    std::filesystem::create_directories(data);
    { std::ofstream(victim) << "x\n"; }
    ASSERT_EQ(::chmod(victim.c_str(), 0644), 0);
    std::filesystem::create_symlink(victim, data / "Save.json");
    // Temporaries a killed earlier run left, and one that is no file of the game.
    const pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const std::string pid = std::to_string(gone);
    for (const std::string& name : {"Save.json.tmp-" + pid, "Save.json.bak.tmp-" + pid, "notes.txt.tmp-" + pid})
        std::ofstream(data / name) << "half";

    RunResult r = RunGame({"--headless", "--frames", "120", "--data-dir", data.string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("is a symbolic link"), std::string::npos) << r.output;

    // The outside file is as it was: same bytes, permissions, and no second name.
    EXPECT_EQ(ReadText(victim), "x\n");
    struct stat st {};
    ASSERT_EQ(::stat(victim.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    EXPECT_EQ(st.st_nlink, 1u);
    // The link is kept aside as a link; the new save file is the game's own, owner-only.
    EXPECT_TRUE(std::filesystem::is_symlink(data / "Save.json.corrupt"));
    EXPECT_EQ(std::filesystem::read_symlink(data / "Save.json.corrupt"), victim);
    ASSERT_EQ(::lstat((data / "Save.json").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_NE(ReadText(data / "Save.json").find("\"firstLaunch\": true"), std::string::npos);

    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(data)) names.insert(e.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"Save.json", "Save.json.bak", "Save.json.corrupt", "notes.txt.tmp-" + pid}));
}

TEST(GameExecutable, RefusesAnUnknownSceneAndBadOptions) {
    TempDir dir;
    RunResult unknown = RunGame({"--headless", "--frames", "1", "--data-dir", dir.path().string(), "--scene", "NoSuchScene"});
    EXPECT_NE(unknown.exitCode, 0);
    EXPECT_NE(unknown.output.find("NoSuchScene"), std::string::npos) << unknown.output;

    // A scene file that does not parse is reported by name; the run fails cleanly, no crash.
    std::filesystem::copy(FixturePath("../../assets"), dir / "assets", std::filesystem::copy_options::recursive);
    { std::ofstream(dir / "assets" / "scenes" / "Broken.json") << R"({"objects": [)"; }
    RunResult broken = RunGame({"--headless", "--frames", "1", "--data-dir", (dir / "data").string(), "--assets-dir",
                                (dir / "assets").string(), "--scene", "Broken"});
    // The code is pinned to 1 here, while the other refusals accept any nonzero code.
    EXPECT_EQ(broken.exitCode, 1) << broken.output;
    EXPECT_NE(broken.output.find("Broken"), std::string::npos) << broken.output;

    RunResult escape = RunGame({"--headless", "--frames", "1", "--data-dir", dir.path().string(), "--scene", "../CMakeLists"});
    EXPECT_NE(escape.exitCode, 0) << escape.output;

    RunResult frames = RunGame({"--headless", "--frames", "-3"});
    EXPECT_NE(frames.exitCode, 0);

    RunResult help = RunGame({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("--data-dir"), std::string::npos);
}

// A scene started directly plays as it does when the game leads there: the menu and the fight
// get the start scene's progress store and catalogue (no missing-reference errors, the save
// file written), a scene with its own store keeps it.
TEST(GameExecutable, StartsDirectlyInAnyScene) {
    for (const char* scene : {"MainMenu", "Parking", "FightSandbox"}) {
        SCOPED_TRACE(scene);
        // A new directory for each scene means the Save.json found below was written by this very
        // run.
        TempDir dir;
        auto data = dir / "data";
        RunResult r = RunGame({"--headless", "--frames", "120", "--data-dir", data.string(), "--seed", "2", "--scene", scene});
        EXPECT_EQ(r.exitCode, 0) << r.output;
        // An exit code of 0 does not rule out logged errors, so the output is searched for them as
        // well.
        EXPECT_EQ(r.output.find("[error]"), std::string::npos) << r.output;
        // The closing message must name the scene asked for, so a run that has moved to another
        // scene by frame 120 fails.
        EXPECT_NE(r.output.find(std::string("ended in '") + scene + "'"), std::string::npos) << r.output;
        EXPECT_TRUE(std::filesystem::exists(data / "Save.json"));
    }
}

}  // namespace
}  // namespace pb::test
