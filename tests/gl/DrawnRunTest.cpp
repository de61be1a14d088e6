// The game drawn and the game headless are one game: with the same seed, the scripted player
// plays the same fights in a drawn run (an offscreen window of the default 540 x 960) as in a
// headless one (the project's reference screen, 1080 x 1920), although every pixel step of
// the interface differs between the two screens.
#include "support/EngineTest.h"
#include "support/TextFiles.h"
#include "support/RunGame.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

namespace pb::test {
namespace {

// Three fights from a first launch: with this seed the third fight comes out differently as
// soon as a step of the steering is a different share of the joystick on the two screens.
TEST(DrawnRun, PlaysTheSameFightsAsAHeadlessRunOfTheSameSeed) {
    constexpr int kLevels = 3;
    TempDir dir;
    const std::vector<std::string> autoplay = {"--autoplay", "--levels", std::to_string(kLevels), "--seed", "23"};
    auto run = [&](const std::string& name, std::vector<std::string> how) {
        std::vector<std::string> args = autoplay;
        args.insert(args.end(), how.begin(), how.end());
        args.insert(args.end(), {"--data-dir", (dir / name).string(), "--report", (dir / (name + ".jsonl")).string()});
        return RunGame(args);
    };
    // A drawn run takes --frames as its limit (a screenshot's default is one frame); the
    // autopilot ends it long before that, and the picture is then of the frame after its last.
    const RunResult drawn = run("drawn", {"--screenshot", (dir / "drawn.png").string(), "--frames", "1000000"});
    if (drawn.exitCode == 3 && drawn.output.find("cannot draw offscreen") != std::string::npos)
        GTEST_SKIP() << "no GL context here: " << drawn.output;
    ASSERT_EQ(drawn.exitCode, 0) << drawn.output;
    EXPECT_GT(std::filesystem::file_size(dir / "drawn.png"), 1000u) << drawn.output;
    const RunResult headless = run("headless", {"--headless"});
    ASSERT_EQ(headless.exitCode, 0) << headless.output;

    const std::vector<nlohmann::json> drawnFights = ReadJsonLines(dir / "drawn.jsonl");
    const std::vector<nlohmann::json> headlessFights = ReadJsonLines(dir / "headless.jsonl");
    ASSERT_EQ(drawnFights.size(), static_cast<size_t>(kLevels)) << drawn.output;
    ASSERT_EQ(headlessFights.size(), static_cast<size_t>(kLevels)) << headless.output;
    for (size_t i = 0; i < drawnFights.size(); ++i)
        EXPECT_EQ(drawnFights[i], headlessFights[i]) << "fight " << i + 1;
    EXPECT_EQ(ReadText(dir / "drawn" / "Save.json"), ReadText(dir / "headless" / "Save.json"));
}

}  // namespace
}  // namespace pb::test
