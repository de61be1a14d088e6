// The baked emoji atlas: what the font draws comes back from the atlas pixel for pixel, the
// emoji the assets name are the ones baked, and a broken atlas is refused with its reason.
#include "platform/render/gl/FrameCapture.h"
#include "platform/ui/draw/EmojiAtlas.h"
#include "platform/ui/draw/EmojiRasterizer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace pb::test {
namespace {

// Runs EmojiAtlas against real files in a scratch directory that SetUp empties and TearDown
// deletes. An atlas is addressed by a stem, here "atlas", with its picture in atlas.png and its
// index in atlas.json. A test either lets Bake fill the stem from a font or writes the pair by
// hand with Write and WritePicture. Only then does it construct the EmojiAtlas, so the files must
// be in place first. The last test uses the same directory as a small asset tree for
// CodepointsUsed.
class EmojiAtlasTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("pb-emoji-atlas-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Runs with the same seed share this path, so files left by a run that died before
        // TearDown are cleared here.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Parent directories are made on the way, so a test can name "scenes/Fight.json" directly. The
    // temporary stream closes at the end of its statement, so the file is complete on return.
    void Write(const std::filesystem::path& rel, const std::string& text) const {
        std::filesystem::create_directories((dir_ / rel).parent_path());
        std::ofstream(dir_ / rel, std::ios::binary) << text;
    }
    // A w x h picture of one colour as the atlas's PNG.
    void WritePicture(const std::string& name, int w, int h) const {
        FrameCapture::Image image;
        image.width = w;
        image.height = h;
        image.rgba.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 200);
        // A failed ASSERT leaves only this helper; the calling test runs on, already marked as
        // failed.
        ASSERT_TRUE(FrameCapture::WritePng(dir_ / name, image));
    }

    std::filesystem::path dir_;
};

TEST_F(EmojiAtlasTest, BakedEmojiComeBackAsTheFontDrawsThemAndTheFontsGapsAreNamed) {
    EmojiRasterizer font;
    if (!font.available()) GTEST_SKIP() << "no colour emoji font installed";
    // Two faces, a heart, and a private-use code point that no font draws.
    const std::set<char32_t> wanted{0x1F600, 0x1F621, 0x2764, 0xE000};
    std::vector<char32_t> missing;
    std::string error;
    ASSERT_TRUE(EmojiAtlas::Bake(font, wanted, dir_ / "atlas", missing, error)) << error;
    // A code point the font lacks does not fail the bake: it is reported here and left out, so 4
    // wanted less 1 missing gives the size of 3 below.
    EXPECT_EQ(missing, std::vector<char32_t>{0xE000});

    const EmojiAtlas atlas(dir_ / "atlas");
    ASSERT_TRUE(atlas.available()) << atlas.whyUnavailable();
    EXPECT_EQ(atlas.size(), 3u);
    for (char32_t cp : {char32_t{0x1F600}, char32_t{0x1F621}, char32_t{0x2764}}) {
        SCOPED_TRACE(static_cast<uint32_t>(cp));
        int fw = 0, fh = 0, aw = 0, ah = 0;
        std::vector<uint8_t> fromFont, fromAtlas;
        ASSERT_TRUE(font.Render(cp, fw, fh, fromFont));
        ASSERT_TRUE(atlas.Render(cp, aw, ah, fromAtlas));
        EXPECT_EQ(aw, fw);
        EXPECT_EQ(ah, fh);
        EXPECT_TRUE(fromAtlas == fromFont) << "the same pixels, top row first";
    }
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    // Two ways to be absent: U+E000 was asked for but had no picture, U+1F601 was not asked for
    // although its neighbour U+1F600 was.
    EXPECT_FALSE(atlas.Render(0xE000, w, h, rgba));
    EXPECT_FALSE(atlas.Render(0x1F601, w, h, rgba)) << "never baked";
}

TEST_F(EmojiAtlasTest, WithoutTheFontNothingIsBaked) {
    // The path lies in the emptied scratch directory, so the font is missing whatever the machine
    // has installed.
    EmojiRasterizer font(dir_ / "no-such-font.ttf");
    std::vector<char32_t> missing;
    std::string error;
    EXPECT_FALSE(EmojiAtlas::Bake(font, {0x1F600}, dir_ / "atlas", missing, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::filesystem::exists(dir_ / "atlas.png"));
}

TEST_F(EmojiAtlasTest, ABrokenAtlasIsRefusedWithItsReason) {
    struct Case {
        const char* what;
        bool picture;       // a readable 64 x 32 PNG
        const char* png;    // else these bytes (nullptr: no file)
        const char* index;  // nullptr: no file
        const char* reason; // part of whyUnavailable()
    };
    // The cases run from missing files through unreadable ones to bad entries. In a 64 pixel wide
    // picture, x 60 plus width 8 ends at 68, which is outside; a rectangle of width 0 is refused
    // with the same reason.
    const Case cases[] = {
        {"no files", false, nullptr, nullptr, "no emoji atlas"},
        {"no index", true, nullptr, nullptr, "no emoji atlas"},
        {"not a PNG", false, "GIF89a", R"({"emoji": {}})", "not a readable PNG"},
        {"index not JSON", true, nullptr, "{", "atlas.json"},
        {"no emoji object", true, nullptr, R"({"emoji": [1, 2]})", "not an object"},
        {"key no code point", true, nullptr, R"({"emoji": {"smile": [0, 0, 8, 8]}})", "'smile'"},
        {"rectangle of three", true, nullptr, R"({"emoji": {"1f600": [0, 0, 8]}})", "'1f600'"},
        {"outside the picture", true, nullptr, R"({"emoji": {"1f600": [60, 0, 8, 8]}})", "outside the picture"},
        {"empty rectangle", true, nullptr, R"({"emoji": {"1f600": [0, 0, 0, 8]}})", "outside the picture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one directory, so both files go first; otherwise a nullptr case would
        // find what an earlier case wrote.
        std::filesystem::remove(dir_ / "atlas.png");
        std::filesystem::remove(dir_ / "atlas.json");
        if (c.picture) WritePicture("atlas.png", 64, 32);
        if (c.png) Write("atlas.png", c.png);
        if (c.index) Write("atlas.json", c.index);
        const EmojiAtlas atlas(dir_ / "atlas");
        EXPECT_FALSE(atlas.available());
        EXPECT_NE(atlas.whyUnavailable().find(c.reason), std::string::npos) << atlas.whyUnavailable();
        EXPECT_EQ(atlas.size(), 0u);
        int w = 0, h = 0;
        std::vector<uint8_t> rgba;
        // Some refused indexes do hold the key 1f600, so this also shows that a rejected entry is
        // not served.
        EXPECT_FALSE(atlas.Render(0x1F600, w, h, rgba));
    }
}

TEST_F(EmojiAtlasTest, ARectangleIsCutFromThePictureTopRowFirst) {
    // A 4 x 3 picture whose pixel (x, y from the top) has red x*50, green y*80.
    FrameCapture::Image image;
    image.width = 4;
    image.height = 3;
    image.rgba.resize(4 * 3 * 4);
    for (int y = 0; y < 3; ++y)      // FrameCapture rows run bottom up
        for (int x = 0; x < 4; ++x) {
            // Row y from the top is stored as row 2 - y: the pixel (1, 0) goes to row 2, at byte
            // (2 * 4 + 1) * 4 = 36.
            uint8_t* p = &image.rgba[(static_cast<size_t>(2 - y) * 4 + static_cast<size_t>(x)) * 4];
            p[0] = static_cast<uint8_t>(x * 50);
            p[1] = static_cast<uint8_t>(y * 80);
            p[2] = 7;
            p[3] = 255;
        }
    ASSERT_TRUE(FrameCapture::WritePng(dir_ / "atlas.png", image));
    // The rectangle is x, y, width, height with y counted from the top, so it covers columns 1 to
    // 2 and rows 1 to 2.
    Write("atlas.json", R"({"emoji": {"2764": [1, 1, 2, 2]}})");
    const EmojiAtlas atlas(dir_ / "atlas");
    ASSERT_TRUE(atlas.available()) << atlas.whyUnavailable();
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(atlas.Render(0x2764, w, h, rgba));
    ASSERT_EQ(w, 2);
    ASSERT_EQ(h, 2);
    // Green 80 (row 1) comes before green 160 (row 2). Counting y from the bottom would have cut
    // rows 0 and 1 instead, with greens 0 and 80.
    const std::vector<uint8_t> expected{50, 80, 7, 255, 100, 80, 7, 255, 50, 160, 7, 255, 100, 160, 7, 255};
    EXPECT_EQ(rgba, expected);
}

TEST_F(EmojiAtlasTest, TheEmojiTheAssetsNameAreTheOnesBaked) {
    // Valid entries count even if no scene uses them, as with the heart; "zz" and the number 5 are
    // passed over without failing the scan.
    Write("sprites/emoji.json", R"({"Emoji/Angry": "1f620", "Emoji/Heart": "2764", "Broken": "zz", "Number": 5})");
    Write("scenes/Fight.json", R"({"sprite": "emoji:1F94A", "other": "emoji:1f620", "text": "emoji: none"})");
    Write("prefabs/Bot.json", R"({"smiles": ["emoji:1f47e", "Emoji/Angry"]})");
    Write("notes.txt", R"("emoji:1f600")");  // not JSON: not an asset
    // Names are found in subdirectories, inside arrays and with upper-case digits. 1f620 occurs in
    // two files but is in the set once, and "emoji: none" adds nothing.
    EXPECT_EQ(EmojiAtlas::CodepointsUsed(dir_), (std::set<char32_t>{0x1F620, 0x2764, 0x1F94A, 0x1F47E}));
}

}  // namespace
}  // namespace pb::test
