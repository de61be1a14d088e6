// The game's own command line drawing offscreen: `--screenshot` writes a PNG of the window's
// size, and a run with no display never crashes.
#include "support/EngineTest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

namespace pb::test {
namespace {

// Runs the game with the arguments; its exit code, with its output in `output`.
int RunGame(const std::string& env, const std::string& args, std::string& output) {
    // The `env` text comes first so that it can be a command prefix which changes the environment
    // of this one run. Error output is folded into the pipe, so the tests can search messages from
    // either stream.
    const std::string cmd = env + " '" PB_APP_BINARY "' --assets-dir '" PB_TEST_FIXTURES "/../gl/fixtures' " + args + " 2>&1";
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return -1;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
    const int status = pclose(pipe);
    // A death by signal comes out as 128 plus the signal's number, as a shell reports it: a
    // segmentation fault (11) gives 139, which matches none of the codes the tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Width and height from a PNG's header; false when the file is no PNG.
bool PngSize(const std::filesystem::path& file, uint32_t& width, uint32_t& height) {
    std::ifstream in(file, std::ios::binary);
    unsigned char h[24] = {};
    // These 24 bytes are the signature (8), the first chunk's length (4) and type (4), then width
    // and height (4 each). A shorter or missing file fails here.
    if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return false;
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!std::equal(signature, signature + 8, h) || std::string(reinterpret_cast<char*>(h + 12), 4) != "IHDR") return false;
    auto be = [&h](int at) {
        // PNG stores numbers with the high byte first. Each byte is widened before its shift; the
        // bytes 0, 0, 2, 28 give 2 * 256 + 28 = 540.
        return (uint32_t{h[at]} << 24) | (uint32_t{h[at + 1]} << 16) | (uint32_t{h[at + 2]} << 8) | uint32_t{h[at + 3]};
    };
    width = be(16);
    height = be(20);
    return true;
}

TEST(ScreenshotTest, PngHasTheWindowSize) {
    TempDir dir;
    struct Case {
        std::string sizeArgs;
        uint32_t width, height;
    };
    const Case cases[] = {{"", 540, 960}, {"--width 200 --height 120", 200, 120}};
    for (const Case& c : cases) {
        // The width in the name keeps the cases apart, so the second cannot pass on the picture
        // left by the first.
        const auto file = dir / ("shot" + std::to_string(c.width) + ".png");
        std::string out;
        const int rc = RunGame("", "--scene Showcase --frames 3 --data-dir '" + (dir / "data").string() + "' --screenshot '" +
                                       file.string() + "' " + c.sizeArgs,
                               out);
        // Both the code and the message are needed to skip; a run that ends with 3 for another
        // reason fails the assertion below.
        if (rc == 3 && out.find("cannot draw offscreen") != std::string::npos) GTEST_SKIP() << "no GL context here: " << out;
        ASSERT_EQ(rc, 0) << out;
        uint32_t w = 0, h = 0;
        ASSERT_TRUE(PngSize(file, w, h)) << out;
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
    }
}

TEST(ScreenshotTest, UnwritableFileIsAnErrorNotACrash) {
    TempDir dir;
    std::string out;
    // Nothing here creates the `missing` folder, so the picture's path cannot be opened for
    // writing.
    const int rc = RunGame("", "--scene Showcase --data-dir '" + (dir / "data").string() + "' --screenshot '" +
                                   (dir / "missing" / "shot.png").string() + "'",
                           out);
    if (rc == 3) GTEST_SKIP() << "no GL context here: " << out;
    EXPECT_EQ(rc, 1) << out;
    EXPECT_NE(out.find("could not write"), std::string::npos) << out;
}

TEST(ScreenshotTest, WithoutADisplayTheGameRunsHeadless) {
    TempDir dir;
    std::string out;
    const int rc = RunGame("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER",
                           "--scene Showcase --frames 5 --data-dir '" + (dir / "data").string() + "'", out);
    EXPECT_EQ(rc, 0) << out;
    EXPECT_NE(out.find("running headless instead"), std::string::npos) << out;
    EXPECT_NE(out.find("ran 5 frames headless"), std::string::npos) << out;
}

TEST(ScreenshotTest, ScreenshotAndHeadlessTogetherAreRefused) {
    std::string out;
    EXPECT_EQ(RunGame("", "--headless --screenshot shot.png", out), 2) << out;
}

}  // namespace
}  // namespace pb::test
