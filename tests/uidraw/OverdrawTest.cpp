// What the interface leaves out: parts hidden under later opaque elements, the transparent
// border of a picture, what lies off the screen; and what it must not leave out.
#include "UiDrawTest.h"

#include "platform/ui/draw/SpriteLibrary.h"

#include <algorithm>
#include <vector>

namespace pb::test {
namespace {

const Color kRed{0.9f, 0.1f, 0.1f, 1};
const Color kGreen{0.1f, 0.8f, 0.2f, 1};
const Color kBlue{20 / 255.0f, 40 / 255.0f, 230 / 255.0f, 1};  // framed.png's middle

class OverdrawTest : public UiDrawTest {};

TEST_F(OverdrawTest, WhatALaterOpaqueElementHidesIsNotShaded) {
    // Square panels (the fixture's corner radius is 0): a panel's flat inside is its
    // rectangle less a band of one pixel, so an opaque panel hides what lies more than a
    // pixel inside its edge. framed.png is opaque in its middle half (texels 8 to 23 of 32).
    struct Case {
        const char* what;
        Rect over;
        Color overColor;
        const char* overSprite;
        double hiddenMin, hiddenMax;  // of the red panel's 100 x 60 pixels
        std::pair<int, int> red;      // a pixel that must stay red
        std::pair<int, int> mixed{-1, -1};  // a pixel where the top blends over red...
        Color top{};                        // ...in this colour, at its alpha
    };
    const Color kHalfGreen{0.1f, 0.8f, 0.2f, 0.5f};
    const Case cases[] = {
        {"a larger opaque panel over all of it", {30, 10, 120, 80}, kGreen, "", 6000, 6000, {-1, -1}},
        // Hidden: x 92 to 140; the red panel's one-pixel edge bands are drawn whole.
        {"an opaque panel over its right part", {91, 0, 100, 120}, kGreen, "", 48 * 58, 48 * 60, {60, 50}},
        {"a see-through panel over all of it", {30, 10, 120, 80}, kHalfGreen, "", 0, 0, {-1, -1}, {90, 50}, kHalfGreen},
        {"a picture whose opaque middle covers it", {-100, -80, 400, 280}, Color::white(), "framed", 6000, 6000, {-1, -1}},
        {"a picture whose clear border lies over it", {100, -40, 200, 200}, Color::white(), "framed", 0, 0, {120, 50}},
        // The picture's opaque middle, tinted half see-through: blended like the rest of it.
        {"a see-through picture whose middle covers it", {-100, -80, 400, 280}, {1, 1, 1, 0.5f}, "framed", 0, 0, {-1, -1},
         {90, 50}, {kBlue.r, kBlue.g, kBlue.b, 0.5f}},
    };
    Canvas& canvas = MakeCanvas();
    MakeImage(canvas.transform(), "Red", {40, 20, 100, 60}, kRed);
    Image& over = MakeImage(canvas.transform(), "Over", {}, kGreen);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RectTransform& rt = *over.rectTransform();
        rt.anchoredPosition = {c.over.x, c.over.y};
        rt.sizeDelta = {c.over.width, c.over.height};
        over.color = c.overColor;
        over.sprite.name = c.overSprite;
        const FrameCapture::Image frame = DrawFrame();
        EXPECT_GE(pass->lastStats().hiddenPixels, c.hiddenMin - 1);
        EXPECT_LE(pass->lastStats().hiddenPixels, c.hiddenMax + 1);
        if (c.red.first >= 0) {
            EXPECT_TRUE(Near(frame.At(c.red.first, c.red.second), kRed, 3)) << Describe(frame.At(c.red.first, c.red.second));
        }
        if (c.mixed.first >= 0) {
            const Color want{c.top.r * c.top.a + kRed.r * (1 - c.top.a), c.top.g * c.top.a + kRed.g * (1 - c.top.a),
                             c.top.b * c.top.a + kRed.b * (1 - c.top.a), 1};
            EXPECT_TRUE(Near(frame.At(c.mixed.first, c.mixed.second), want, 6))
                << "see-through over red: " << Describe(frame.At(c.mixed.first, c.mixed.second));
        }
        // What is drawn on top is there all over its opaque part.
        if (c.overColor.a == 1 && !*c.overSprite) {
            EXPECT_TRUE(Near(frame.At(static_cast<int>(c.over.x) + 20, 50), kGreen, 3)) << Describe(frame.At(static_cast<int>(c.over.x) + 20, 50));
        }
    }
    // Without the top element, the red panel is all there again.
    over.gameObject().SetActive(false);
    const FrameCapture::Image frame = DrawFrame();
    EXPECT_EQ(pass->lastStats().hiddenPixels, 0);
    EXPECT_EQ(InkTotal(frame), 6000);
}

TEST_F(OverdrawTest, APictureIsShadedOnlyWhereItShowsAnything) {
    Canvas& canvas = MakeCanvas();
    MakeImage(canvas.transform(), "Framed", {20, 0, 160, 120}, Color::white(), "framed");
    const FrameCapture::Image frame = DrawFrame();
    // Its ink: the middle half each way, and a pixel or so of filtered edge around it.
    EXPECT_LT(pass->lastStats().pixels, 0.35 * 160 * 120);
    EXPECT_TRUE(Near(frame.At(100, 60), kBlue, 3)) << Describe(frame.At(100, 60));
    EXPECT_TRUE(IsBackground(frame.At(30, 10))) << Describe(frame.At(30, 10));
    // Every pixel with ink lies within the middle half and its filtered edge.
    EXPECT_EQ(InkIn(frame, 20 + 160 / 4 - 6, 30 - 5, 20 + 3 * 160 / 4 + 6, 90 + 5), InkTotal(frame));
    EXPECT_GT(InkTotal(frame), 80 * 60 - 200);
}

TEST_F(OverdrawTest, WhatLiesOffTheScreenIsNotShaded) {
    Canvas& canvas = MakeCanvas();
    MakeImage(canvas.transform(), "Wide", {-100, 60, 400, 200}, kRed);  // 200 x 60 of it on screen
    const FrameCapture::Image frame = DrawFrame();
    EXPECT_NEAR(pass->lastStats().pixels, 200 * 60, 1);
    EXPECT_EQ(InkTotal(frame), 200 * 60);
}

// The cover of a picture as the interface sees it, worked out from its pixels.
TEST(SpriteCoverTest, ShownAndSolidPartsFollowThePixels) {
    struct Case {
        const char* what;
        int w, h;
        int x0, y0, x1, y1;  // texels with alpha, inclusive (none when x1 < x0)
        uint8_t alpha;       // of those texels
        bool shownAll, shownNone, solid;
    };
    const Case cases[] = {
        {"opaque all over", 16, 16, 0, 0, 15, 15, 255, true, false, true},
        {"an opaque square in a clear frame", 32, 32, 8, 8, 23, 23, 255, false, false, true},
        {"a see-through square in a clear frame", 32, 32, 8, 8, 23, 23, 128, false, false, false},
        {"nothing at all", 16, 16, 0, 0, -1, -1, 255, false, true, false},
        {"a sliver of opaque", 32, 32, 15, 0, 16, 31, 255, false, false, false},  // too small to draw apart
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> rgba(static_cast<size_t>(c.w * c.h * 4), 0);
        for (int y = c.y0; y <= c.y1; ++y)
            for (int x = c.x0; x <= c.x1; ++x) rgba[static_cast<size_t>((y * c.w + x) * 4 + 3)] = c.alpha;
        SpriteLibrary::Frame f;
        SpriteLibrary::MeasureCover(c.w, c.h, rgba.data(), f);
        if (c.shownNone) {
            EXPECT_TRUE(f.shown.empty());
        } else if (c.shownAll) {
            EXPECT_EQ(f.shown.x0, 0);
            EXPECT_EQ(f.shown.y0, 0);
            EXPECT_EQ(f.shown.x1, 1);
            EXPECT_EQ(f.shown.y1, 1);
        } else {
            // A texel's centre k sits at k / (size - 1); the shown part reaches a texel
            // beyond the ink either way, no more than two.
            const float sx = 1.0f / static_cast<float>(c.w - 1), sy = 1.0f / static_cast<float>(c.h - 1);
            auto in01 = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
            EXPECT_LE(f.shown.x0, in01((c.x0 - 1) * sx));
            EXPECT_GE(f.shown.x0, in01((c.x0 - 2) * sx));
            EXPECT_GE(f.shown.x1, in01((c.x1 + 1) * sx));
            EXPECT_LE(f.shown.x1, in01((c.x1 + 2) * sx));
            EXPECT_LE(f.shown.y0, in01((c.y0 - 1) * sy));
            EXPECT_GE(f.shown.y1, in01((c.y1 + 1) * sy));
        }
        EXPECT_EQ(!f.solid.empty(), c.solid);
        if (!f.solid.empty()) {
            // Inside the opaque texels' centres.
            const float sx = 1.0f / static_cast<float>(c.w - 1);
            EXPECT_GE(f.solid.x0, c.x0 * sx);
            EXPECT_LE(f.solid.x1, c.x1 * sx);
            EXPECT_GT(f.solid.x1 - f.solid.x0, 0.5f * (c.x1 - c.x0) * sx);
        }
    }
}

}  // namespace
}  // namespace pb::test
