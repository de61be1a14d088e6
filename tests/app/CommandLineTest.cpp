// The command line as a user meets it: usage errors end with exit code 2 and a short
// reason, numbers that are no numbers (NaN, infinities, words) are refused, an empty
// folder name is refused rather than taken for the player's real folder, and names the
// file system cannot take end in a clear error, never an abort.
#include "support/EngineTest.h"
#include "support/RunGame.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace pb::test {
namespace {

// Runs the game through RunGame with a table of argument lists and with three hand-built ones, and
// judges each run by its exit code, its output and the files it leaves. Every row of the table
// becomes a run of the parameterised test, which gives it a temporary folder of its own, so no run
// meets another's save or report. The later tests let the game get further, as far as opening a
// report file or loading a scene.
struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    int exitCode;
    const char* says;  // a part of the output
};

class CommandLine : public ::testing::TestWithParam<UsageCase> {};

TEST_P(CommandLine, ExitsWithItsCodeAndAShortReason) {
    const UsageCase& c = GetParam();
    TempDir dir;
    // The table is built before any temporary folder exists, so its rows write the word DATA and
    // the real path is put in here, in a copy because the parameter is const. Only an argument
    // that is exactly DATA is swapped; the empty string of EmptyDataDir goes through as it is.
    std::vector<std::string> args = c.args;
    for (std::string& a : args)
        if (a == "DATA") a = (dir / "data").string();
    const RunResult r = RunGame(args);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    EXPECT_LT(r.output.size(), 2000u) << "a usage message should be short:\n" << r.output;
    EXPECT_FALSE(std::filesystem::exists(dir / "data" / "Save.json")) << "a refused command line plays nothing";
}

// Longer than the 255 bytes that common Linux file systems allow in one name, so looking for such
// a scene can end in an error from the file system rather than a plain "not there".
const std::string kLongName(300, 'a');

// 4294967296 is 2^32, one more than the largest seed allowed. Pause@0 has both halves and is still
// refused, so the first frame that can be tapped is 1. The row names become parts of test names,
// so they must be unique and hold no spaces or dashes.
INSTANTIATE_TEST_SUITE_P(
    Refused, CommandLine,
    ::testing::Values(
        UsageCase{"Version", {"--version"}, 0, "pillowbrawl "},
        UsageCase{"LevelsZero", {"--headless", "--levels", "0", "--data-dir", "DATA"}, 2, "'0' is outside 1 to"},
        UsageCase{"FramesWord", {"--headless", "--frames", "abc", "--data-dir", "DATA"}, 2, "'abc' is not a whole number"},
        UsageCase{"FramesFraction", {"--headless", "--frames", "2.5", "--data-dir", "DATA"}, 2, "not a whole number"},
        UsageCase{"StuckNaN", {"--headless", "--stuck-seconds", "nan", "--data-dir", "DATA"}, 2, "'nan' is not a number of seconds"},
        UsageCase{"StuckInfinite", {"--headless", "--stuck-seconds", "inf", "--data-dir", "DATA"}, 2, "'inf' is not a number of seconds"},
        UsageCase{"StuckNegative", {"--headless", "--stuck-seconds", "-3", "--data-dir", "DATA"}, 2, "'-3' is not a number of seconds"},
        UsageCase{"SeedTooLarge", {"--headless", "--seed", "4294967296", "--data-dir", "DATA"}, 2, "is outside 0 to 4294967295"},
        UsageCase{"EmptyDataDir", {"--headless", "--frames", "3", "--data-dir", ""}, 2, "--data-dir: must not be empty"},
        UsageCase{"UnknownOption", {"--headless", "--bogus", "--data-dir", "DATA"}, 2, "--bogus"},
        UsageCase{"TapWithoutFrame", {"--headless", "--tap", "Pause", "--data-dir", "DATA"}, 2, "METHOD@FRAME"},
        UsageCase{"TapAtFrameZero", {"--headless", "--tap", "Pause@0", "--data-dir", "DATA"}, 2, "METHOD@FRAME"},
        UsageCase{"TapWithoutMethod", {"--headless", "--tap", "@30", "--data-dir", "DATA"}, 2, "METHOD@FRAME"},
        UsageCase{"SceneNameTooLong", {"--headless", "--frames", "3", "--scene", kLongName, "--data-dir", "DATA"}, 2, "No scene named"}),
    [](const auto& info) { return std::string(info.param.name); });

// Nothing here makes `data`, so the game has to create it before it opens the report inside it.
TEST(CommandLineRun, AReportInsideTheNotYetMadeDataFolderIsWritten) {
    TempDir dir;
    const auto data = dir / "data";
    const RunResult r = RunGame({"--headless", "--autoplay", "--levels", "1", "--seed", "1", "--data-dir",
                                 data.string(), "--report", (data / "report.jsonl").string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::ifstream in(data / "report.jsonl");
    std::string line;
    ASSERT_TRUE(std::getline(in, line)) << "no report line";
    EXPECT_NE(line.find("\"result\""), std::string::npos) << line;
}

// Two folders are missing on the way to this report, and neither is the data folder, so the game
// is not expected to make them. The text looked for is the system's own message for a missing
// path.
TEST(CommandLineRun, AReportThatCannotBeOpenedSaysWhy) {
    TempDir dir;
    const RunResult r = RunGame({"--headless", "--autoplay", "--levels", "1", "--seed", "1", "--data-dir",
                                 (dir / "data").string(), "--report", (dir / "no" / "such" / "r.jsonl").string()});
    EXPECT_NE(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("No such file or directory"), std::string::npos) << r.output;
}

TEST(CommandLineRun, AnAutoplayWhoseSceneDoesNotLoadStopsAtOnceWithTheLoadError) {
    TempDir dir;
    // An assets folder that is the game's own with one broken scene beside its scenes.
    const auto assets = dir / "assets";
    // `scenes` must be a real folder here: were it a link like the rest, Broken.json would be
    // written into the game's own assets.
    std::filesystem::create_directories(assets / "scenes");
    const std::filesystem::path real = PB_DEFAULT_ASSETS_DIR;
    // A link to a folder brings in all that is below it, so one level is enough. The targets must
    // be absolute paths, since a relative one would be looked up from the link's own folder.
    for (const auto& entry : std::filesystem::directory_iterator(real))
        if (entry.path().filename() != "scenes") std::filesystem::create_symlink(entry.path(), assets / entry.path().filename());
    for (const auto& entry : std::filesystem::directory_iterator(real / "scenes"))
        std::filesystem::create_symlink(entry.path(), assets / "scenes" / entry.path().filename());
    // The array and the object are left open, so the parser runs into the end of the text. The
    // unnamed stream closes at the end of this statement, so the file is complete before the game
    // starts.
    std::ofstream(assets / "scenes" / "Broken.json") << "{\"objects\": [";
    const RunResult r = RunGame({"--headless", "--autoplay", "--levels", "1", "--seed", "1", "--assets-dir",
                                 assets.string(), "--scene", "Broken", "--data-dir", (dir / "data").string()});
    // 1 and not the 2 of a usage error: the arguments are well formed and the run fails later, at
    // the scene.
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("not valid JSON"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("cannot start in scene 'Broken'"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("stuck"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace pb::test
