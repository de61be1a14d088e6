// Labels drawn for real with the game's font: where the ink goes, how much, in what colour.
#include "UiDrawTest.h"

namespace pb::test {
namespace {

// Bounding box and size of the inked pixels in a frame. The corners start inverted, so the first
// inked pixel sets all four; with no ink they stay inverted, and only count tells that the box
// means nothing.
struct InkBox {
    int count = 0;
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;  // inclusive
    // The box holds whole pixels, so its right edge is x1 + 1: ink from 40 to 159 has its centre
    // at (40 + 159 + 1) / 2 = 100.
    float cx() const { return (static_cast<float>(x0) + static_cast<float>(x1) + 1) * 0.5f; }
};

// Scans the whole frame, so stray ink far from the label widens the box too. The test is a plain
// function pointer: a static function or a lambda without captures fits, a capturing lambda does
// not.
InkBox InkOf(const FrameCapture::Image& img, bool (*isInk)(Pixel)) {
    InkBox b;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (isInk(img.At(x, y))) {
                ++b.count;
                b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x);
                b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
            }
    return b;
}

class TextDrawTest : public UiDrawTest {
protected:
    // Faint smoothed edge pixels count as ink too, since anything that differs from the background
    // does.
    static bool Ink(Pixel p) { return !IsBackground(p); }
};

TEST_F(TextDrawTest, InkStaysInsideTheRectangleAndFollowsTheAlignment) {
    // Covers x 40 to 160 and y 30 to 90, so the last pixels inside it are 159 and 89.
    const Rect r{40, 30, 120, 60};
    struct Case {
        TextAnchor alignment;
        const char* what;
    };
    const Case cases[] = {
        {TextAnchor::UpperLeft, "upper left"},     {TextAnchor::MiddleCenter, "middle centre"},
        {TextAnchor::LowerRight, "lower right"},   {TextAnchor::UpperCenter, "upper centre"},
        {TextAnchor::MiddleRight, "middle right"}, {TextAnchor::LowerLeft, "lower left"},
    };
    Canvas& canvas = MakeCanvas();
    Text& label = MakeText(canvas.transform(), "Label", r, "Pillow", 22);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        label.alignment = c.alignment;
        const FrameCapture::Image frame = DrawFrame();
        const InkBox ink = InkOf(frame, Ink);
        // Must stop the test here: an empty box (x0 huge, x1 = -1) would pass the four bounds
        // checks below.
        ASSERT_GT(ink.count, 40) << "the label drew (almost) nothing";
        EXPECT_GE(ink.x0, 40);
        EXPECT_LE(ink.x1, 159);
        EXPECT_GE(ink.y0, 30);
        EXPECT_LE(ink.y1, 89);
        // Relies on the TextAnchor values running three to a row, left to right and upper row
        // first: MiddleRight has to be 5, giving column 5 % 3 = 2 and row 5 / 3 = 1.
        const int column = static_cast<int>(c.alignment) % 3, row = static_cast<int>(c.alignment) / 3;
        if (column == 0) {
            EXPECT_LE(ink.x0 - 40, 4) << "left aligned ink starts at the left edge";
        }
        if (column == 1) {
            EXPECT_NEAR(ink.cx(), r.center().x, 2.0) << "centred ink is centred";
        }
        if (column == 2) {
            EXPECT_LE(159 - ink.x1, 4) << "right aligned ink ends at the right edge";
        }
        if (row == 0) {
            // Rows of the frame count upwards from the bottom, so the top of the text is y1 and
            // upper text has the large values.
            EXPECT_GE(ink.y1, 80) << "upper text sits at the top";
        }
        if (row == 1) {
            // Looser than the horizontal check, because "Pillow" has tall letters but none
            // reaching below the baseline, so its ink need not be centred on its line.
            EXPECT_NEAR((ink.y0 + ink.y1) * 0.5, r.center().y, 6.0);
        }
        if (row == 2) {
            EXPECT_LE(ink.y0, 40) << "lower text sits at the bottom";
        }
    }
}

TEST_F(TextDrawTest, LongerTextCoversMorePixelsAndWrapsInsideTheRectangle) {
    Canvas& canvas = MakeCanvas();
    Text& label = MakeText(canvas.transform(), "Label", {20, 10, 160, 100}, "", 18);
    int previous = 0;
    // Each string extends the one before it, so its ink count must be strictly greater; the first
    // is compared with 0 and so must draw something.
    for (const char* s : {"Hi", "Hi there", "Hi there, pillow", "Hi there, pillow fighter of the arena"}) {
        SCOPED_TRACE(s);
        label.text = s;
        const FrameCapture::Image frame = DrawFrame();
        const InkBox ink = InkOf(frame, Ink);
        EXPECT_GT(ink.count, previous);
        EXPECT_GE(ink.x0, 20);
        EXPECT_LE(ink.x1, 179);
        EXPECT_GE(ink.y0, 10);
        previous = ink.count;
    }
}

TEST_F(TextDrawTest, LabelColourAndRichTextColourTags) {
    Canvas& canvas = MakeCanvas();
    Text& label = MakeText(canvas.transform(), "Label", {10, 30, 180, 60}, "", 40);
    label.alignment = TextAnchor::MiddleLeft;
    // The three colour tests exclude one another: green needs red under 90 where the others need
    // it above 150, and white needs blue above 200 where yellow needs it under 90.
    const auto greenish = [](Pixel p) { return p.g > 150 && p.r < 90 && p.b < 90; };
    const auto whitish = [](Pixel p) { return p.r > 200 && p.g > 200 && p.b > 200; };
    const auto yellowish = [](Pixel p) { return p.r > 150 && p.g > 150 && p.b < 90; };

    struct Case {
        const char* text;
        bool richText;
        Color color;
        bool leftGreen, rightWhite, anyYellow;
    };
    // The first two cases name the same green by hex value and by name. In the third, yellow has
    // no blue and so must not count as white either.
    const Case cases[] = {
        {"<color=#00ff00>HH</color>HH", true, Color::white(), true, true, false},
        {"<color=lime>HH</color>HH", true, Color::white(), true, true, false},
        {"HHHH", true, {1, 1, 0, 1}, false, false, true},
        // Markup shown as text when rich text is off: no green anywhere.
        {"<color=#00ff00>HH</color>", false, Color::white(), false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        label.text = c.text;
        label.richText = c.richText;
        label.color = c.color;
        const FrameCapture::Image frame = DrawFrame();
        const InkBox ink = InkOf(frame, Ink);
        ASSERT_GT(ink.count, 50);
        // The four letters are equally wide, so the middle of the ink falls between the second and
        // the third, which is where the closing tag ends the green.
        const int mid = static_cast<int>(ink.cx());
        int green = 0, white = 0, yellow = 0, greenRight = 0;
        for (int y = ink.y0; y <= ink.y1; ++y)
            for (int x = ink.x0; x <= ink.x1; ++x) {
                const Pixel p = frame.At(x, y);
                // Green in the middle column counts as right-hand green, of which none is allowed;
                // white in that column is not counted.
                if (greenish(p)) (x < mid ? green : greenRight)++;
                if (whitish(p) && x > mid) ++white;
                if (yellowish(p)) ++yellow;
            }
        EXPECT_EQ(green > 10, c.leftGreen);
        EXPECT_EQ(greenRight, 0);
        EXPECT_EQ(white > 10, c.rightWhite);
        EXPECT_EQ(yellow > 10, c.anyYellow);
    }
}

TEST_F(TextDrawTest, TextSizeFollowsTheCanvasScale) {
    Canvas& canvas = MakeCanvas();
    canvas.uiScaleMode = Canvas::ScaleMode::ScaleWithScreenSize;
    // The reference equals the full surface, so the first frame is drawn at scale 1 and the
    // half-size screen below gives scale 0.5.
    canvas.referenceResolution = {kWidth, kHeight};
    MakeText(canvas.transform(), "Label", {0, 0, 200, 120}, "Brawl", 40);
    const InkBox full = InkOf(DrawFrame(), Ink);
    Screen::SetSize(kWidth / 2, kHeight / 2);
    const InkBox half = InkOf(DrawFrame(), Ink);
    ASSERT_GT(full.count, 0);
    ASSERT_GT(half.count, 0);
    const float wFull = static_cast<float>(full.x1 - full.x0 + 1), wHalf = static_cast<float>(half.x1 - half.x0 + 1);
    // Ink widths are whole pixels with smoothed edges, so the ratio is seldom exact: 101 pixels
    // against 52 would give 0.515.
    EXPECT_NEAR(wHalf / wFull, 0.5f, 0.08f);
    EXPECT_LT(half.x1, kWidth / 2);
    EXPECT_LT(half.y1, kHeight / 2);
}

TEST_F(TextDrawTest, ALineThatDoesNotFitTheHeightIsNotDrawn) {
    Canvas& canvas = MakeCanvas();
    Text& label = MakeText(canvas.transform(), "Label", {20, 20, 160, 10}, "Tall", 30);
    // Size 30 text in a rectangle 10 high: the line is left out whole, not cut off, so not one
    // pixel may be inked.
    EXPECT_EQ(InkTotal(DrawFrame()), 0);
    // Only the height changes, so the same label has to be laid out anew and its height alone
    // decides whether the line shows.
    label.rectTransform()->sizeDelta = {160, 60};
    EXPECT_GT(InkTotal(DrawFrame()), 0);
}

TEST_F(TextDrawTest, BestFitShrinksALineThatWouldWrapDownToItsSmallestSize) {
    // A label as tall as three lines: a text too wide for one line wraps unless best fit
    // draws it smaller, never below its smallest size; a text that fits keeps its size.
    Canvas& canvas = MakeCanvas();
    Text& label = MakeText(canvas.transform(), "Label", {10, 10, 180, 100}, "", 30);
    label.alignment = TextAnchor::MiddleCenter;
    struct Case {
        const char* text;
        bool bestFit;
        int minFontSize;
        bool oneLine;
    };
    const Case cases[] = {
        {"12.3M COINS WON", false, 10, false},
        {"12.3M COINS WON", true, 10, true},
        {"12.3M COINS WON", true, 28, false},  // the smallest size allowed still wraps
        {"HI", true, 10, true},
    };
    // Drawn before any case turns best fit on, as the full-size height the last case must match
    // exactly.
    label.text = "HI";
    const InkBox fullSize = InkOf(DrawFrame(), Ink);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.bestFit ? " best fit, min " + std::to_string(c.minFontSize) : ""));
        label.text = c.text;
        label.bestFit = c.bestFit;
        label.minFontSize = c.minFontSize;
        const InkBox ink = InkOf(DrawFrame(), Ink);
        ASSERT_GT(ink.count, 40);
        EXPECT_GE(ink.x0, 10);
        EXPECT_LE(ink.x1, 189);
        const int height = ink.y1 - ink.y0 + 1;
        // Separates one line from two: capitals at size 30 are less than 32 pixels tall, while a
        // second line adds a whole line's spacing to the ink.
        EXPECT_EQ(height < 32, c.oneLine) << "ink " << height << " pixels tall";
        if (std::string(c.text) == "HI") {
            EXPECT_EQ(height, fullSize.y1 - fullSize.y0 + 1) << "a text that fits is not shrunk";
        }
    }
}

TEST_F(TextDrawTest, AnOutlineRingsTheGlyphsAndAShadowFallsAtItsOffset) {
    Canvas& canvas = MakeCanvas();
    Text& label = MakeText(canvas.transform(), "Label", {20, 20, 160, 80}, "HH", 40);
    label.alignment = TextAnchor::MiddleCenter;
    // Baseline without outline or shadow; every growth below is measured outwards from this box.
    const InkBox plain = InkOf(DrawFrame(), Ink);
    ASSERT_GT(plain.count, 50);
    static const auto reddish = [](Pixel p) { return p.r > 150 && p.g < 80 && p.b < 80; };
    static const auto bluish = [](Pixel p) { return p.b > 150 && p.r < 80 && p.g < 80; };
    struct Case {
        const char* what;
        Color outline;
        float outlineWidth;
        Color shadow;
        int grow;         // pixels the ink grows on each side
        int shadowBelow;  // pixels the ink reaches further down
        bool red, blue;
    };
    // In the last case the ink reaches 6 pixels down, not 2 + 6 = 8: the shadow is cast by the
    // glyphs, not by their outline. A colour with zero alpha must add nothing, even with a width
    // set.
    const Case cases[] = {
        {"outline", {1, 0, 0, 1}, 3, {0, 0, 0, 0}, 3, 3, true, false},
        {"transparent outline", {1, 0, 0, 0}, 3, {0, 0, 0, 0}, 0, 0, false, false},
        {"shadow", {0, 0, 0, 0}, 0, {0, 0, 1, 1}, 0, 6, false, true},
        {"both", {1, 0, 0, 1}, 2, {0, 0, 1, 1}, 2, 6, true, true},
    };
    // Negative y is downwards. The offset stays set in the cases without a shadow, where the
    // shadow's zero alpha must keep it from drawing.
    label.shadowOffset = {0, -6};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        label.outlineColor = c.outline;
        label.outlineWidth = c.outlineWidth;
        label.shadowColor = c.shadow;
        const FrameCapture::Image frame = DrawFrame();
        const InkBox ink = InkOf(frame, Ink);
        EXPECT_NEAR(plain.x0 - ink.x0, c.grow, 1);
        EXPECT_NEAR(ink.x1 - plain.x1, c.grow, 1);
        EXPECT_NEAR(ink.y1 - plain.y1, c.grow, 1) << "nothing rises above the outline";
        EXPECT_NEAR(plain.y0 - ink.y0, c.shadowBelow, 1);
        EXPECT_EQ(InkOf(frame, reddish).count > 20, c.red);
        EXPECT_EQ(InkOf(frame, bluish).count > 20, c.blue);
        // The glyphs themselves stay on top, in their own colour.
        const auto whitish = [](Pixel p) { return p.r > 220 && p.g > 220 && p.b > 220; };
        // Only a third is asked for, because the plain count includes smoothed edge pixels that
        // are not white enough here and that blend with the outline or shadow behind them.
        EXPECT_GT(InkOf(frame, whitish).count, plain.count / 3);
    }
}

TEST_F(TextDrawTest, AnOutlineIsItsWidthAllRoundEveryGlyphAndLeavesTheFillInside) {
    Canvas& canvas = MakeCanvas();
    Text& label = MakeText(canvas.transform(), "Label", {10, 10, 180, 100}, "BOX", 40);
    label.alignment = TextAnchor::MiddleCenter;
    const FrameCapture::Image plain = DrawFrame();
    const int w = plain.width, h = plain.height;
    ASSERT_GT(InkOf(plain, Ink).count, 100);
    // The distance (in pixels) from every pixel to the plain text's nearest ink.
    std::vector<float> distance(static_cast<size_t>(w) * h, 1e6f);
    // Every inked pixel stamps its distance onto its neighbours, keeping the smallest, and gets 0
    // itself. The reach of 14 exceeds the largest distance that matters, 9 + 1.5 = 10.5; pixels
    // never reached keep 1e6 and count as far out.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!Ink(plain.At(x, y))) continue;
            for (int dy = -14; dy <= 14; ++dy)
                for (int dx = -14; dx <= 14; ++dx) {
                    const int px = x + dx, py = y + dy;
                    if (px < 0 || py < 0 || px >= w || py >= h) continue;
                    float& d = distance[static_cast<size_t>(py) * w + px];
                    d = std::min(d, std::sqrt(static_cast<float>(dx * dx + dy * dy)));
                }
        }
    static const auto red = [](Pixel p) { return p.r > 200 && p.g < 60 && p.b < 60; };
    static const auto white = [](Pixel p) { return p.r > 220 && p.g > 220 && p.b > 220; };
    // Widths the distance field holds at this size, and one beyond it: that one is drawn as
    // the grown text moved round in eight steps, which reaches the full width only in those
    // eight directions (a little less between them).
    struct Case {
        float width, solid;  // solid: how far out every pixel is the outline's colour
    };
    // Solid stops a pixel short of the width to leave room for the smoothed edge. For 9, midway
    // between two of the eight directions the reach is cos 22.5 degrees, about 0.92 of the width,
    // so 9 * 0.92 - 1 = 7.28.
    for (const Case c : {Case{2, 1}, Case{3, 2}, Case{4, 3}, Case{9, 9 * 0.92f - 1}}) {
        const float width = c.width;
        SCOPED_TRACE(width);
        label.outlineColor = {1, 0, 0, 1};
        label.outlineWidth = width;
        const FrameCapture::Image frame = DrawFrame();
        int ringMissing = 0, ring = 0, beyond = 0, fillLost = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Sorts pixels into text, ring and beyond, leaving a band between unchecked. At
                // width 3, distances up to 2 must be red, those from 4.5 on must be background,
                // and those between may be either.
                const float d = distance[static_cast<size_t>(y) * w + x];
                const Pixel p = frame.At(x, y);
                if (d == 0) {
                    // Inside the text's own smoothed edge the outline shows through a little.
                    bool inside = true;
                    // Asks for a white 3 x 3 block in the plain frame. The neighbours stay within
                    // the frame because the label's rectangle keeps 10 pixels from its edges.
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) inside = inside && white(plain.At(x + dx, y + dy));
                    if (inside && !white(p)) ++fillLost;
                } else if (d <= c.solid) {
                    ++ring;
                    if (!red(p)) ++ringMissing;
                } else if (d >= width + 1.5f && Ink(p)) {
                    ++beyond;
                }
            }
        // Keeps the zero checked next from passing merely because no ring pixel was examined.
        EXPECT_GT(ring, 100);
        EXPECT_EQ(ringMissing, 0) << "pixels within the outline's width of the text that are not its colour";
        EXPECT_EQ(beyond, 0) << "pixels inked further out than the outline's width";
        EXPECT_EQ(fillLost, 0) << "the text's own pixels covered by the outline";
    }
}

}  // namespace
}  // namespace pb::test
