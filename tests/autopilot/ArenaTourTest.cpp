// Whole runs of the game executable in each of the ten arenas: a fight played to its end by
// the scripted player from a save whose level is fought there, and a long run from a fresh
// start that passes through most of them.
#include "support/EngineTest.h"
#include "support/RunGame.h"
#include "support/TextFiles.h"

#include "progress/LevelsController.h"
#include "progress/SaveFile.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace pb::test {
namespace {

const std::filesystem::path kAssets = std::filesystem::path(PB_TEST_FIXTURES) / "../../assets";

// The shipped catalogue's location of every level, in play order.
std::vector<int> CatalogueLocations() {
    std::ifstream in(kAssets / "levels/LevelsSettings.json");
    const nlohmann::json catalogue = nlohmann::json::parse(in);
    std::vector<int> out;
    for (const nlohmann::json& level : catalogue.at("levels")) out.push_back(level.at("location").get<int>());
    return out;
}

// The error and warning lines a run printed.
std::vector<std::string> Complaints(const std::string& output) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < output.size()) {
        size_t end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        const std::string line = output.substr(start, end - start);
        if (line.find("[error]") != std::string::npos || line.find("[warning]") != std::string::npos)
            out.push_back(line);
        start = end + 1;
    }
    return out;
}

class ArenaFightRun : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(kAssets / "levels/LevelsSettings.json")) GTEST_SKIP() << "no shipped catalogue";
    }
};

// The first catalogue level fought in the arena, from a saved record at that level: the
// menu's play button opens the arena, the fight ends in a win or a loss, the report names
// the arena, and nothing on the way complains.
TEST_P(ArenaFightRun, TheFirstLevelFoughtThereIsPlayedToADecision) {
    const int location = GetParam();
    const std::string scene(LevelsController::levelNames[static_cast<size_t>(location)]);
    const std::vector<int> locations = CatalogueLocations();
    int level = 0;
    for (size_t i = 0; i < locations.size() && level == 0; ++i)
        if (locations[i] == location) level = static_cast<int>(i) + 1;
    ASSERT_GT(level, 0) << "no catalogue level is fought in " << scene;

    TempDir dir;
    const auto data = dir / "data";
    std::filesystem::create_directories(data);
    SaveDataToFile record;
    record.lvls = level;
    record.scores = 200;
    record.firstLaunch = false;
    record.sceneName = "Parking";
    ASSERT_TRUE(SaveFile::Save(data / "Save.json", record));

    const RunResult r = RunGame({"--headless", "--autoplay", "--levels", "1", "--seed", "4", "--data-dir",
                                 data.string(), "--report", (dir / "report.jsonl").string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::vector<nlohmann::json> fights = ReadJsonLines(dir / "report.jsonl");
    ASSERT_EQ(fights.size(), 1u) << r.output;
    EXPECT_EQ(fights[0]["scene"], scene);
    EXPECT_EQ(fights[0]["level"], level);
    EXPECT_TRUE(fights[0]["result"] == "win" || fights[0]["result"] == "lose") << fights[0].dump();
    EXPECT_EQ(Complaints(r.output), std::vector<std::string>{}) << r.output;
}

INSTANTIATE_TEST_SUITE_P(Arenas, ArenaFightRun, ::testing::Range(0, 10), [](const auto& info) {
    return std::string(LevelsController::levelNames[static_cast<size_t>(info.param)]);
});

// Twenty fights from a first launch: the catalogue sends a player who keeps going into a new
// arena every few fights, so at least eight of the ten are seen, each fight reported in the
// arena its level names.
TEST(ArenaTour, TwentyFightsFromAFreshStartVisitAtLeastEightArenas) {
    if (!std::filesystem::exists(kAssets / "levels/LevelsSettings.json")) GTEST_SKIP() << "no shipped catalogue";
    const std::vector<int> locations = CatalogueLocations();
    TempDir dir;
    const RunResult r = RunGame({"--headless", "--autoplay", "--levels", "20", "--seed", "2", "--data-dir",
                                 (dir / "data").string(), "--report", (dir / "report.jsonl").string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::vector<nlohmann::json> fights = ReadJsonLines(dir / "report.jsonl");
    ASSERT_EQ(fights.size(), 20u) << r.output;
    std::set<std::string> seen;
    for (const nlohmann::json& f : fights) {
        const int level = f["level"].get<int>();
        ASSERT_GE(level, 1);
        const size_t entry = static_cast<size_t>(level - 1) % locations.size();
        EXPECT_EQ(f["scene"], std::string(LevelsController::levelNames[static_cast<size_t>(locations[entry])]))
            << "level " << level;
        seen.insert(f["scene"].get<std::string>());
    }
    EXPECT_GE(seen.size(), 8u);
    EXPECT_EQ(Complaints(r.output), std::vector<std::string>{}) << r.output;
}

}  // namespace
}  // namespace pb::test
