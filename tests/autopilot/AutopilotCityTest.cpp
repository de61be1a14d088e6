// The city route of the autopilot: the stick it gives the walker for a target, and whole
// runs that leave every fight for the city, walk into the portal of the current target and
// play the fight behind its intro.
#include "support/EngineTest.h"
#include "support/RunGame.h"
#include "support/TextFiles.h"

#include "autopilot/CityPilot.h"
#include "progress/SaveFile.h"
#include "progress/SystemData.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace pb::test {
namespace {

TEST(CityPilot, TurnsTowardsTheTargetAndWalksOnWhenItIsAhead) {
    struct Case {
        const char* what;
        Vector3 forward;
        Vector3 target;  // the walker stands at the origin
        Vector2 stick;
    };
    const Case cases[] = {
        {"straight ahead", {0, 0, 1}, {0, 0, 8}, {0, 1}},
        {"a little to the right", {0, 0, 1}, {1, 0, 8}, {std::atan(1.0f / 8) * Mathf::Rad2Deg / 20, 1}},
        {"a little to the left", {0, 0, 1}, {-1, 0, 8}, {-std::atan(1.0f / 8) * Mathf::Rad2Deg / 20, 1}},
        {"far to the right: full turn, slow", {0, 0, 1}, {8, 0, 1}, {1, 0.3f}},
        {"behind, to the left", {1, 0, 0}, {-5, 0, 1}, {-1, 0.3f}},
        {"facing west, target north: a right turn", {-1, 0, 0}, {0, 0, 6}, {1, 0.3f}},
        {"the height of the marker does not count", {0, 0, 1}, {0, 4, 8}, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vector2 s = CityPilot::StickFor({0, 0.05f, 0}, c.forward, c.target);
        EXPECT_NEAR(s.x, c.stick.x, 1e-3f);
        EXPECT_NEAR(s.y, c.stick.y, 1e-3f);
    }
}

class AutoplayCity : public ::testing::Test {
protected:
    static std::filesystem::path Scenes() { return std::filesystem::path(PB_TEST_FIXTURES) / "../../assets/scenes"; }
    void SetUp() override {
        for (const char* s : {"Start.json", "City.json", "Parking.json", "ParkingVisual.json"})
            if (!std::filesystem::exists(Scenes() / s)) GTEST_SKIP() << "the game's scenes are not in assets/ yet (" << s << ")";
    }
    // The fight behind the portal of a city target: the location itself ("SwimmingPool2" is
    // served by the pool's portal, "Basketball2" by the court's).
    static std::string FightFor(std::string target) {
        if (target.back() == '2') target.pop_back();
        return target;
    }
    static std::vector<std::string> ScenesLoaded(const std::string& output) {
        std::vector<std::string> out;
        std::istringstream in(output);
        const std::string mark = "autoplay: scene '";
        for (std::string line; std::getline(in, line);) {
            const size_t at = line.find(mark);
            if (at == std::string::npos) continue;
            const size_t from = at + mark.size();
            out.push_back(line.substr(from, line.find('\'', from) - from));
        }
        return out;
    }
};

TEST_F(AutoplayCity, EveryFightAfterTheFirstIsTheCurrentCityTargetsBehindItsIntro) {
    TempDir dir;
    const auto data = dir / "data";
    const auto report = dir / "report.jsonl";
    // Eight fights: Parking, then every portal location once and the pool again for
    // "SwimmingPool2", the first target without a portal of its own.
    const int levels = 8;
    RunResult r = RunGame({"--headless", "--autoplay", "--route", "city", "--levels", std::to_string(levels), "--seed", "2",
                           "--data-dir", data.string(), "--report", report.string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.find("[error]"), std::string::npos) << r.output;
    const std::vector<nlohmann::json> fights = ReadJsonLines(report);
    ASSERT_EQ(fights.size(), static_cast<size_t>(levels)) << r.output;

    // A fresh start plays the first level in Parking; the city button then moves the target
    // on every time, so fight i is in the portal location of target i.
    const std::vector<std::string> loaded = ScenesLoaded(r.output);
    std::vector<std::string> expected{"Start", "Parking"};
    for (int i = 1; i < levels; ++i) {
        const std::string fight = FightFor(std::string(SystemData::names[static_cast<size_t>(i)]));
        expected.insert(expected.end(), {"City", fight + "Visual", fight});
    }
    expected.push_back("City");
    EXPECT_EQ(loaded, expected) << r.output;
    for (int i = 0; i < levels; ++i) {
        SCOPED_TRACE("fight " + std::to_string(i + 1));
        EXPECT_EQ(fights[static_cast<size_t>(i)]["scene"], i == 0 ? "Parking" : FightFor(std::string(SystemData::names[static_cast<size_t>(i)])));
        EXPECT_NE(fights[static_cast<size_t>(i)]["result"], "stuck");
    }
    const SaveFile::LoadResult saved = SaveFile::Load((data / "Save.json").string());
    EXPECT_EQ(saved.data.sceneName, SystemData::names[static_cast<size_t>(levels)]);

    // The city and its intros have their own music; the fights theirs.
    const size_t line = r.output.find("sounds played: ");
    ASSERT_NE(line, std::string::npos) << r.output;
    const std::string sounds = r.output.substr(line, r.output.find('\n', line) - line);
    for (const char* clip : {"cityMusic", "fightMusic", "footstep", "winSting"})
        EXPECT_NE(sounds.find(std::string(" ") + clip + " "), std::string::npos) << clip << " in: " << sounds;
}

TEST_F(AutoplayCity, TheMenuRouteStaysOutOfTheCity) {
    TempDir dir;
    const auto report = dir / "report.jsonl";
    RunResult r = RunGame({"--headless", "--autoplay", "--levels", "2", "--seed", "2", "--data-dir", (dir / "data").string(),
                           "--report", report.string()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::vector<nlohmann::json> fights = ReadJsonLines(report);
    ASSERT_EQ(fights.size(), 2u) << r.output;
    // Each fight is the catalogue level's own arena, reached from the menu's play button:
    // no city and no intro on the way.
    const std::vector<std::string> loaded = ScenesLoaded(r.output);
    EXPECT_EQ(loaded, (std::vector<std::string>{"Start", fights[0]["scene"], "MainMenu", fights[1]["scene"], "MainMenu"}))
        << r.output;
    const SaveFile::LoadResult saved = SaveFile::Load((dir / "data" / "Save.json").string());
    EXPECT_EQ(saved.data.sceneName, "Parking") << "the collect button leaves the city target alone";
}

}  // namespace
}  // namespace pb::test
