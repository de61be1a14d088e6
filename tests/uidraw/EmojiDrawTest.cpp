// Emoji sprites: real colour pictures from the colour emoji font, or discs without it.
#include "UiDrawTest.h"

#include "platform/core/Log.h"
#include "platform/ui/draw/EmojiRasterizer.h"
#include "platform/ui/draw/SpriteLibrary.h"

#include <filesystem>
#include <set>

namespace pb::test {
namespace {

// Draws emoji sprites and judges the frame by its colours instead of comparing it with a stored
// picture. ColoursIn measures one square of the frame: a font picture gives many coloured pixels
// in several shades, a fallback disc many without needing variety. The first drawing test skips
// when the default font is absent, while the second names a font path that does not exist to force
// the discs. The last test draws nothing and checks only how sprite names are parsed.
struct Colours {
    int saturated = 0;       // pixels clearly not grey
    int distinct = 0;        // distinct colours among them (in steps of 32)
};

// The rectangle is half open: x1 and y1 are not read, so 10 to 90 covers 80 columns.
Colours ColoursIn(const FrameCapture::Image& img, int x0, int y0, int x1, int y1) {
    Colours c;
    std::set<int> seen;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Pixel p = img.At(x, y);
            const int hi = std::max({p.r, p.g, p.b}), lo = std::min({p.r, p.g, p.b});
            // The spread between the strongest and weakest channel stands for saturation: white
            // and greys have about 0 and drop out.
            if (hi - lo < 60) continue;
            ++c.saturated;
            // Each channel falls into one of 8 steps, packed as base-8 digits: (255, 200, 0) gives
            // 7 * 64 + 6 * 8 + 0 = 496. Close shades share a key, so smooth edges add few colours.
            seen.insert((p.r / 32) * 64 + (p.g / 32) * 8 + p.b / 32);
        }
    c.distinct = static_cast<int>(seen.size());
    return c;
}

class EmojiDrawTest : public UiDrawTest {};

TEST_F(EmojiDrawTest, EmojiSpritesDrawTheFontsColourPictures) {
    if (!std::filesystem::exists(EmojiRasterizer::kDefaultFont)) GTEST_SKIP() << "no colour emoji font installed";
    Canvas& canvas = MakeCanvas();
    // By code point and by a name from the fixture's emoji.json (the same grinning face).
    MakeImage(canvas.transform(), "ByCode", {10, 20, 80, 80}, Color::white(), "emoji:1f600");
    MakeImage(canvas.transform(), "ByName", {110, 20, 80, 80}, Color::white(), "Face/Grin");
    // The capture must exist before the frame is drawn, or a fallback logged while drawing would
    // be missed.
    LogCapture log;
    const FrameCapture::Image frame = DrawFrame();
    for (auto [x0, what] : {std::pair{10, "emoji:1f600"}, {110, "Face/Grin"}}) {
        SCOPED_TRACE(what);
        const Colours c = ColoursIn(frame, x0, 20, x0 + 80, 100);
        EXPECT_GT(c.saturated, 80 * 80 / 3) << "a yellow face fills much of its square";
        EXPECT_GE(c.distinct, 4) << "a picture, not a flat disc";
        EXPECT_TRUE(IsBackground(frame.At(x0 + 1, 21))) << "the square's corner stays clear";
    }
    EXPECT_EQ(log.Count("disc"), 0) << "the font is installed, so no emoji falls back to a disc";
    const auto a = ColoursIn(frame, 10, 20, 90, 100), b = ColoursIn(frame, 110, 20, 190, 100);
    EXPECT_NEAR(a.saturated, b.saturated, 8) << "a name from emoji.json is the same picture";
}

TEST_F(EmojiDrawTest, WithoutTheFontEmojiAreColouredDiscsAndThatIsLoggedOnce) {
    UiOverlayPass::Settings s;
    s.panelCornerRadius = 0;
    s.emojiFont = "/nonexistent/emoji.ttf";
    MakePass(s);
    Canvas& canvas = MakeCanvas();
    MakeImage(canvas.transform(), "A", {10, 20, 80, 80}, Color::white(), "emoji:1f600");
    MakeImage(canvas.transform(), "B", {110, 20, 80, 80}, Color::white(), "emoji:1f621");
    LogCapture log;
    const FrameCapture::Image frame = DrawFrame();
    // Two emoji over two frames give four chances to log; the count below allows one.
    DrawFrame();
    EXPECT_EQ(log.Count("disc"), 1);
    for (int x0 : {10, 110}) {
        const Colours c = ColoursIn(frame, x0, 20, x0 + 80, 100);
        // A disc 80 across covers about 5027 pixels (pi * 40 * 40), so 3000 leaves room for its
        // edge.
        EXPECT_GT(c.saturated, 3000) << "a coloured disc of about 80 pixels across";
        EXPECT_TRUE(IsBackground(frame.At(x0 + 2, 22))) << "round, not square";
    }
    // Both samples are disc centres; the second is divided by 255 because Near takes a Color with
    // channels from 0 to 1.
    EXPECT_FALSE(Near(frame.At(50, 60), Color{frame.At(150, 60).r / 255.0f, frame.At(150, 60).g / 255.0f, frame.At(150, 60).b / 255.0f, 1}, 10))
        << "each code point has its own colour";
}

TEST(EmojiNames, EmojiCodepointsParseOnlyHexCodePoints) {
    struct Case {
        const char* name;
        char32_t expected;  // 0: not an emoji name
    };
    // 10ffff is the last Unicode code point and 110000 the first value past it; d800 is a
    // surrogate, not a character.
    const Case cases[] = {
        {"emoji:1f600", 0x1F600}, {"emoji:1F600", 0x1F600}, {"emoji:2764", 0x2764}, {"emoji:10ffff", 0x10FFFF},
        {"emoji:", 0},            {"emoji:110000", 0},      {"emoji:d800", 0},      {"emoji:1f60g", 0},
        {"emoji:1234567", 0},     {"Emoji/Angry", 0},       {"smile", 0},           {"emoji:0", 0},
    };
    for (const Case& c : cases) {
        const auto cp = SpriteLibrary::EmojiCodepoint(c.name);
        EXPECT_EQ(cp.value_or(0), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace pb::test
