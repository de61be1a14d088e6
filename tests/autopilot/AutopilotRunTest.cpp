// Whole runs of the game executable with --autoplay.
#include "support/EngineTest.h"
#include "support/TextFiles.h"
#include "support/RunGame.h"

#include "progress/GameMath.h"
#include "progress/SaveFile.h"
#include "progress/SystemData.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace pb::test {
namespace {

std::string Fixtures() { return FixturePath("../autopilot/fixtures").string(); }

TEST(AutoplayRun, AFightWhoseBotCannotBeReachedIsReportedStuckAndFailsTheRun) {
    TempDir dir;
    RunResult r = RunGame({"--headless", "--autoplay", "--levels", "2", "--seed", "3", "--assets-dir", Fixtures(),
                           "--scene", "StartWalled", "--data-dir", (dir / "data").string(), "--report",
                           (dir / "report.jsonl").string(), "--stuck-seconds", "5"});
    EXPECT_NE(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("stuck"), std::string::npos) << r.output;
    const std::vector<nlohmann::json> lines = ReadJsonLines(dir / "report.jsonl");
    ASSERT_EQ(lines.size(), 1u) << r.output;
    EXPECT_EQ(lines[0]["result"], "stuck");
    EXPECT_EQ(lines[0]["scene"], "Ring");
    EXPECT_EQ(lines[0]["level"], 1);
    EXPECT_EQ(lines[0]["enemies"], 1);
    // Stopped at the limit: 5 s of frames in the fight, not the default ten minutes.
    EXPECT_LE(lines[0]["frames"].get<int>(), 5 * 60 + 2);
}

TEST(AutoplayRun, RefusesABadLevelCountOrStuckLimit) {
    TempDir dir;
    // Zero, a negative number and a non-number, each given to one option while the other keeps its
    // default.
    for (const char* bad : {"0", "-2", "x"}) {
        SCOPED_TRACE(bad);
        EXPECT_NE(RunGame({"--headless", "--autoplay", "--levels", bad, "--data-dir", dir.path().string()}).exitCode, 0);
        EXPECT_NE(RunGame({"--headless", "--autoplay", "--stuck-seconds", bad, "--data-dir", dir.path().string()}).exitCode, 0);
    }
}

// The whole game from a fresh data folder, in the game's own scenes.
class AutoplayGame : public ::testing::Test {
protected:
    void SetUp() override {
        const std::filesystem::path scenes = std::filesystem::path(PB_TEST_FIXTURES) / "../../assets/scenes";
        // A skip in SetUp also keeps the test body from running, so a checkout without these
        // scenes reports skipped tests and not failures.
        for (const char* s : {"Start.json", "MainMenu.json", "Parking.json"})
            if (!std::filesystem::exists(scenes / s)) GTEST_SKIP() << "the game's scenes are not in assets/ yet (" << s << ")";
    }
};

TEST_F(AutoplayGame, FiveFightsFromAFreshStartAgreeWithTheSaveFileAnalyticsAndTheEconomy) {
    TempDir dir;
    const auto data = dir / "data";
    const auto report = dir / "report.jsonl";
    RunResult r = RunGame({"--headless", "--autoplay", "--levels", "5", "--seed", "1", "--data-dir", data.string(),
                           "--report", report.string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::vector<nlohmann::json> fights = ReadJsonLines(report);
    ASSERT_EQ(fights.size(), 5u) << r.output;

    // A fresh start goes straight into the first level; the first two fights are won.
    EXPECT_EQ(fights[0]["level"], 1);
    EXPECT_EQ(fights[0]["coinsBefore"], 0);
    EXPECT_EQ(fights[0]["upgradesSpent"], 0);
    EXPECT_EQ(fights[0]["result"], "win");
    EXPECT_EQ(fights[1]["result"], "win");

    int balance = 0;
    int level = 1;
    int wins = 0;
    for (size_t i = 0; i < fights.size(); ++i) {
        SCOPED_TRACE("fight " + std::to_string(i + 1));
        const nlohmann::json& f = fights[i];
        const bool won = f["result"] == "win";
        ASSERT_TRUE(won || f["result"] == "lose") << f.dump();
        EXPECT_EQ(f["level"], level);
        // What the menu spent comes off the balance the last fight left.
        EXPECT_EQ(f["coinsBefore"], balance - f["upgradesSpent"].get<int>());
        SystemData::saveDataToFile.lvls = level;
        const int pay = won ? GameMath::CalcLevelCoins() : 0;
        EXPECT_EQ(f["coinsAwarded"], pay);
        EXPECT_EQ(f["balanceAfter"], f["coinsBefore"].get<int>() - f["boostsSpent"].get<int>() + pay);
        EXPECT_GE(f["enemies"].get<int>(), 1);
        EXPECT_GT(f["frames"].get<int>(), 0);
        if (won) {
            EXPECT_GT(f["hpLeft"].get<double>(), 0);
        }
        balance = f["balanceAfter"];
        if (won) {
            ++level;
            ++wins;
        }
    }

    // The save file holds where the last fight left the progress.
    const SaveFile::LoadResult saved = SaveFile::Load((data / "Save.json").string());
    EXPECT_EQ(saved.data.scores, balance);
    EXPECT_EQ(saved.data.lvls, level);
    EXPECT_FALSE(saved.data.firstLaunch);

    // One finished event per fight, one started event per play in the menu: every fight
    // but the first, which a fresh start enters without the menu.
    std::vector<nlohmann::json> started, finished;
    for (const nlohmann::json& e : ReadJsonLines(data / "analytics.jsonl")) (e["event"] == "gameStarted" ? started : finished).push_back(e);
    ASSERT_EQ(finished.size(), fights.size());
    ASSERT_EQ(started.size(), fights.size() - 1);
    for (size_t i = 0; i < fights.size(); ++i) {
        EXPECT_EQ(finished[i]["isComplete"], fights[i]["result"] == "win");
        EXPECT_EQ(finished[i]["score"].get<double>(), fights[i]["coinsAwarded"].get<double>());
        if (i > 0) {
            EXPECT_EQ(started[i - 1]["levelName"], "Level " + std::to_string(fights[i]["level"].get<int>()));
        }
    }
    EXPECT_NE(r.output.find("5 fights, " + std::to_string(wins) + " wins"), std::string::npos) << r.output;

    // What the run sounded like: the headless run counts every clip it was asked to play.
    const size_t line = r.output.find("sounds played: ");
    ASSERT_NE(line, std::string::npos) << r.output;
    const std::string sounds = r.output.substr(line, r.output.find('\n', line) - line);
    for (const char* clip : {"click", "throw", "footstep", "pillowHit", "coin", "coinBurst", "winSting", "menuMusic",
                             "fightMusic"})
        EXPECT_NE(sounds.find(std::string(" ") + clip + " "), std::string::npos) << clip << " in: " << sounds;
}

TEST_F(AutoplayGame, TwoFightsFromASaveAtTheIntLimitsHoldEveryTotalAtTheLimit) {
    TempDir dir;
    const auto data = dir / "data";
    const auto report = dir / "report.jsonl";
    std::filesystem::create_directories(data);
    SaveDataToFile limits;
    limits.scores = limits.lvls = limits.atkRangeLvl = limits.atkSpeedLvl = limits.moveSpeedLvl = limits.accLvl =
        limits.hpLvl = INT_MAX;
    limits.sceneName = "Parking";
    ASSERT_TRUE(SaveFile::Save(data / "Save.json", limits));
    // A sanitizer build stops at the first overflow, so the run would not end well.
    RunResult r = RunGame({"--headless", "--autoplay", "--levels", "2", "--seed", "1", "--data-dir", data.string(),
                           "--report", report.string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::vector<nlohmann::json> fights = ReadJsonLines(report);
    ASSERT_EQ(fights.size(), 2u) << r.output;
    for (const nlohmann::json& f : fights) {
        SCOPED_TRACE(f.dump());
        EXPECT_EQ(f["level"], INT_MAX);
        EXPECT_EQ(f["result"], "win");
        EXPECT_EQ(f["coinsAwarded"], INT_MAX);
        EXPECT_EQ(f["balanceAfter"], INT_MAX);
        EXPECT_EQ(f["balanceAfter"],
                  GameMath::AddSaturated(f["coinsBefore"].get<int>() - f["boostsSpent"].get<int>(), INT_MAX));
    }
    const SaveFile::LoadResult saved = SaveFile::Load(data / "Save.json");
    EXPECT_EQ(saved.origin, SaveFile::Origin::File);
    EXPECT_EQ(saved.data.scores, INT_MAX);
    EXPECT_EQ(saved.data.lvls, INT_MAX);
    EXPECT_EQ(saved.data.hpLvl, INT_MAX);
    EXPECT_NE(r.output.find("coins awarded 4294967294, balance 2147483647; final level 2147483647"), std::string::npos)
        << r.output;
}

// A long run far into the random levels, where fallen bots pile up against the walls and
// bots in stay mode never come: every one of the 300 fights ends in a win or a loss.
TEST_F(AutoplayGame, ThreeHundredFightsOfOneSeedAreAllDecided) {
    TempDir dir;
    const auto report = dir / "report.jsonl";
    RunResult r = RunGame({"--headless", "--autoplay", "--levels", "300", "--seed", "23", "--data-dir",
                           (dir / "data").string(), "--report", report.string()});
    EXPECT_EQ(r.exitCode, 0) << r.output.substr(r.output.size() > 4000 ? r.output.size() - 4000 : 0);
    const std::vector<nlohmann::json> fights = ReadJsonLines(report);
    ASSERT_EQ(fights.size(), 300u);
    for (const nlohmann::json& f : fights) EXPECT_TRUE(f["result"] == "win" || f["result"] == "lose") << f.dump();
    EXPECT_EQ(r.output.find("stuck"), std::string::npos);
}

TEST_F(AutoplayGame, TheSameSeedGivesTheSameRun) {
    TempDir dir;
    std::string reports[2];
    for (int i = 0; i < 2; ++i) {
        const auto report = dir / ("report" + std::to_string(i) + ".jsonl");
        // Each run gets its own data folder; on the first run's save the second would start with
        // coins and levels already earned.
        RunResult r = RunGame({"--headless", "--autoplay", "--levels", "3", "--seed", "11", "--data-dir",
                               (dir / ("data" + std::to_string(i))).string(), "--report", report.string()});
        ASSERT_EQ(r.exitCode, 0) << r.output;
        std::ifstream in(report);
        std::stringstream s;
        s << in.rdbuf();
        reports[i] = s.str();
    }
    // Two empty reports would also be equal.
    EXPECT_FALSE(reports[0].empty());
    // Compares the raw text, so anything in the report that differs between runs, such as a
    // wall-clock time, would fail here.
    EXPECT_EQ(reports[0], reports[1]);
}

}  // namespace
}  // namespace pb::test
