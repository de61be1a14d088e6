// Images drawn for real: rectangles, fills, stacking, canvas order and scale, sprites.
#include "UiDrawTest.h"

#include "platform/core/Log.h"

#include <functional>

namespace pb::test {
namespace {

// Each test lays out images on one or more canvases, renders them through the overlay pass, and
// compares captured pixels with flat colours worked out by hand. Coordinates start at the bottom
// left and y grows upwards. Pixels close to an edge are left out of the full-frame comparisons,
// because their coverage may be partial. Several tests change a component between two DrawFrame
// calls, which also checks that the pass picks up the new state instead of repeating the earlier
// frame. The pass's statistics show how many graphics were drawn and in how many calls.
const Color kRed{0.9f, 0.1f, 0.1f, 1};
const Color kGreen{0.1f, 0.8f, 0.2f, 1};

class ImageDrawTest : public UiDrawTest {};

// Every pixel centre of the frame, inside or outside `r` by more than `margin` pixels.
void ForPixels(const FrameCapture::Image& img, const Rect& r, float margin,
               const std::function<void(int, int, bool inside)>& check) {
    // The whole frame is visited, not just the rectangle, so that stray drawing anywhere outside
    // it is noticed as well.
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            // Pixel x covers x..x+1, so its centre is at x + 0.5.
            const float cx = static_cast<float>(x) + 0.5f, cy = static_cast<float>(y) + 0.5f;
            // A pixel must clear all four edges to be inside, but needs to be beyond just one to
            // be outside. With an edge at 40 and a margin of 0.6, the centres 39.5 and 40.5 are
            // neither on that axis, and the check isn't called for them unless the other axis puts
            // them outside.
            const bool in = cx > r.x + margin && cx < r.xMax() - margin && cy > r.y + margin && cy < r.yMax() - margin;
            const bool out = cx < r.x - margin || cx > r.xMax() + margin || cy < r.y - margin || cy > r.yMax() + margin;
            if (in || out) check(x, y, in);
        }
}

TEST_F(ImageDrawTest, APlainImageFillsExactlyItsScreenRectangle) {
    Canvas& canvas = MakeCanvas();
    Image& img = MakeImage(canvas.transform(), "Panel", {30, 20, 70, 50}, kRed);
    // A nested layout: the rectangle comes from the RectTransform, not from our numbers.
    RectTransform& rt = *img.rectTransform();
    // Horizontally the anchors span half of the 200 unit canvas, 100 units, and sizeDelta takes 10
    // off, leaving 90. Vertically they coincide, so the height is the 40 of sizeDelta itself.
    rt.anchorMin = {0.25f, 0.5f};
    rt.anchorMax = {0.75f, 0.5f};
    rt.sizeDelta = {-10, 40};
    rt.anchoredPosition = {6, -4};
    const Rect r = rt.GetScreenRect();
    // A collapsed rectangle would have no inside pixels, and the colour check could then pass
    // without testing the panel.
    ASSERT_GT(r.width, 20);
    const FrameCapture::Image frame = DrawFrame();
    int bad = 0;
    ForPixels(frame, r, 0.6f, [&](int x, int y, bool inside) {
        const Pixel p = frame.At(x, y);
        if (inside ? !Near(p, kRed, 3) : !IsBackground(p)) {
            // Just the first four bad pixels are described, while the counter goes on, so a wholly
            // wrong frame doesn't flood the output.
            if (++bad < 5) ADD_FAILURE() << (inside ? "inside" : "outside") << " at " << x << "," << y << ": " << Describe(p);
        }
    });
    EXPECT_EQ(bad, 0);
    EXPECT_EQ(pass->lastStats().graphics, 1);
}

TEST_F(ImageDrawTest, FilledImagesShowOnlyTheirPart) {
    // Rectangle 40..160 x 20..100; p is a point in it as fractions (0..1 from the bottom left).
    struct Case {
        const char* what;
        Image::FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        // The expected shape is stated as a plain condition on the point, independent of how the
        // fill geometry is built. It is combined with a separate rectangle test, since conditions
        // such as fx < 0.5 also hold outside.
        std::function<bool(float fx, float fy)> shown;
    };
    using M = Image::FillMethod;
    // Zero and one are the ends of the fill range. The radial 90 case compares lengths in pixels,
    // not fractions, because half of a quarter turn is a 45 degree line: at (0.5, 0.7) the point
    // is 60 right and 56 up, so it is shown, although fy is greater than fx.
    const Case cases[] = {
        {"horizontal half from the left", M::Horizontal, 0, true, 0.5f, [](float fx, float) { return fx < 0.5f; }},
        {"horizontal quarter from the right", M::Horizontal, 1, true, 0.25f, [](float fx, float) { return fx > 0.75f; }},
        {"vertical 0.3 from the bottom", M::Vertical, 0, true, 0.3f, [](float, float fy) { return fy < 0.3f; }},
        {"vertical half from the top", M::Vertical, 1, true, 0.5f, [](float, float fy) { return fy > 0.5f; }},
        {"nothing at zero", M::Horizontal, 0, true, 0.0f, [](float, float) { return false; }},
        {"all of it at one", M::Radial360, 0, true, 1.0f, [](float, float) { return true; }},
        // From straight down, clockwise a quarter turn: the lower-left quarter.
        {"radial 360 a quarter clockwise from the bottom", M::Radial360, 0, true, 0.25f,
         [](float fx, float fy) { return fx < 0.5f && fy < 0.5f; }},
        // From straight up, counter-clockwise half a turn: the left half.
        {"radial 360 half counter-clockwise from the top", M::Radial360, 2, false, 0.5f,
         [](float fx, float) { return fx < 0.5f; }},
        // Three quarters clockwise from the right: all but the upper-right quarter.
        {"radial 360 three quarters clockwise from the right", M::Radial360, 1, true, 0.75f,
         [](float fx, float fy) { return !(fx > 0.5f && fy > 0.5f); }},
        // Centre on the bottom edge, clockwise from the left: the left half first.
        {"radial 180 half clockwise from the bottom", M::Radial180, 0, true, 0.5f, [](float fx, float) { return fx < 0.5f; }},
        // Corner at the bottom left, counter-clockwise from the bottom edge: below the diagonal.
        {"radial 90 half counter-clockwise at the bottom left", M::Radial90, 0, false, 0.5f,
         [](float fx, float fy) { return fy * 80 < fx * 120; }},
    };
    Canvas& canvas = MakeCanvas();
    // One image serves all cases, so each case must set every fill field, or it would inherit a
    // value from the case before.
    Image& img = MakeImage(canvas.transform(), "Bar", {40, 20, 120, 80}, kRed);
    img.type = Image::Type::Filled;
    const Rect r = img.rectTransform()->GetScreenRect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        img.fillMethod = c.method;
        img.fillOrigin = c.origin;
        img.fillClockwise = c.clockwise;
        img.SetFillAmount(c.amount);
        const FrameCapture::Image frame = DrawFrame();
        int wrong = 0;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x) {
                // The pixel centre as a fraction of the rectangle: x = 40 gives 0.5 / 120, just
                // inside the left edge, and x = 39 gives a negative value, outside.
                const float fx = (static_cast<float>(x) + 0.5f - r.x) / r.width, fy = (static_cast<float>(y) + 0.5f - r.y) / r.height;
                const bool inRect = fx > 0 && fx < 1 && fy > 0 && fy < 1;
                // Pixels within two of a boundary may be partly covered (a pixel whose centre
                // lies on a diagonal boundary goes either way, with or without multisampling).
                bool nearEdge = false;
                // Nine points, up to two pixels away on each axis, are asked the same question as
                // the pixel itself. If one of them answers differently, a boundary is near and the
                // pixel is skipped. For the horizontal half the boundary is at x = 100: the centre
                // 98.5 reaches 100.5 and is skipped, while 97.5 reaches only 99.5 and is checked.
                for (float dx : {-2.0f, 0.0f, 2.0f})
                    for (float dy : {-2.0f, 0.0f, 2.0f}) {
                        const float gx = fx + dx / r.width, gy = fy + dy / r.height;
                        // The bounds are tested again for the neighbour, so the outer edges of the
                        // rectangle count as boundaries just like the edge of the fill.
                        const bool gin = gx > 0 && gx < 1 && gy > 0 && gy < 1 && c.shown(gx, gy);
                        if (gin != (inRect && c.shown(fx, fy))) nearEdge = true;
                    }
                if (nearEdge) continue;
                const bool expectRed = inRect && c.shown(fx, fy);
                const Pixel p = frame.At(x, y);
                if (expectRed ? !Near(p, kRed, 3) : !IsBackground(p)) {
                    if (++wrong < 4) ADD_FAILURE() << "at " << x << "," << y << ": " << Describe(p) << (expectRed ? " should be red" : " should be empty");
                }
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(ImageDrawTest, RoundedPanelsLeaveTheirCornersEmpty) {
    UiOverlayPass::Settings s;
    // The radius belongs to the pass settings, so it is set before MakePass and applies to panels
    // without any change to the image.
    s.panelCornerRadius = 12;
    MakePass(s);
    Canvas& canvas = MakeCanvas();
    MakeImage(canvas.transform(), "Panel", {40, 20, 100, 60}, kRed);
    const FrameCapture::Image frame = DrawFrame();
    // The last pixels of the 100 x 60 panel are 139 and 79. The lower-left arc has its centre at
    // (52, 32), and the corner pixel's centre (40.5, 20.5) is about 16.3 away from it, beyond the
    // radius of 12.
    for (auto [x, y] : {std::pair{40, 20}, {139, 20}, {40, 79}, {139, 79}})
        EXPECT_TRUE(IsBackground(frame.At(x, y))) << "corner " << x << "," << y << ": " << Describe(frame.At(x, y));
    // The middle of each side stays straight and filled up to its outermost pixel. (52, 32) is the
    // arc's centre, which shows that the corner is rounded and not cut out as a square.
    for (auto [x, y] : {std::pair{90, 20}, {90, 79}, {40, 50}, {139, 50}, {52, 32}})
        EXPECT_TRUE(Near(frame.At(x, y), kRed, 3)) << "edge " << x << "," << y << ": " << Describe(frame.At(x, y));
}

TEST_F(ImageDrawTest, APanelOverTheWholeScreenFillsTheScreensCorners) {
    // A background or a dimming of the whole screen has no corners of its own to round;
    // one a pixel short of the screen still has.
    UiOverlayPass::Settings s;
    s.panelCornerRadius = 12;
    MakePass(s);
    Canvas& canvas = MakeCanvas();
    const std::pair<Rect, bool> cases[] = {
        {{0, 0, kWidth, kHeight}, true},
        {{-10, -10, kWidth + 20, kHeight + 20}, true},
        {{1, 0, kWidth - 1, kHeight}, false},
    };
    Image& panel = MakeImage(canvas.transform(), "Panel", cases[0].first, kRed);
    for (const auto& [r, filled] : cases) {
        SCOPED_TRACE(std::to_string(r.x) + "," + std::to_string(r.width));
        RectTransform& rt = *panel.gameObject().GetComponent<RectTransform>();
        rt.anchoredPosition = {r.x, r.y};
        rt.sizeDelta = {r.width, r.height};
        const FrameCapture::Image frame = DrawFrame();
        for (auto [x, y] : {std::pair{1, 1}, {kWidth - 1, 0}, {1, kHeight - 2}, {kWidth - 1, kHeight - 1}})
            EXPECT_EQ(Near(frame.At(x, y), kRed, 3), filled) << "corner " << x << "," << y << ": " << Describe(frame.At(x, y));
    }
}

TEST_F(ImageDrawTest, LaterSiblingsAndChildrenDrawOnTop) {
    Canvas& canvas = MakeCanvas();
    // Back covers 20..120 x 20..80 and Front 70..170 x 40..100, so they share 70..120 x 40..80.
    // The samples below take the shared part, then a point that belongs to each one alone.
    Image& back = MakeImage(canvas.transform(), "Back", {20, 20, 100, 60}, kRed);
    Image& front = MakeImage(canvas.transform(), "Front", {70, 40, 100, 60}, kGreen);
    const Color kBlue{0.1f, 0.2f, 0.9f, 1};
    // The child's position counts from its parent's corner, which puts it at 30..50 x 30..50 on
    // the screen.
    MakeImage(back.transform(), "Child", {10, 10, 20, 20}, kBlue);  // inside Back, under Front
    FrameCapture::Image frame = DrawFrame();
    EXPECT_TRUE(Near(frame.At(90, 60), kGreen, 3)) << Describe(frame.At(90, 60));  // the overlap
    EXPECT_TRUE(Near(frame.At(30, 70), kRed, 3)) << Describe(frame.At(30, 70));
    EXPECT_TRUE(Near(frame.At(150, 90), kGreen, 3)) << Describe(frame.At(150, 90));
    EXPECT_TRUE(Near(frame.At(40, 40), kBlue, 3)) << "a child draws over its parent: " << Describe(frame.At(40, 40));

    // Moving Front to index 0 puts Back after it, so the overlap changes colour though nothing was
    // created or moved on the screen.
    front.transform().SetSiblingIndex(0);  // now the earlier sibling
    frame = DrawFrame();
    EXPECT_TRUE(Near(frame.At(90, 60), kRed, 3)) << Describe(frame.At(90, 60));

    front.gameObject().SetActive(false);
    frame = DrawFrame();
    // Front alone covered this point, so with it gone the background must show.
    EXPECT_TRUE(IsBackground(frame.At(150, 90))) << "an inactive image draws nothing: " << Describe(frame.At(150, 90));
}

TEST_F(ImageDrawTest, HigherSortingOrderCanvasDrawsOverLowerWhateverTheirOrderOfCreation) {
    // The canvas with the higher order is made first. If creation order decided, red would be on
    // top in the first frame.
    Canvas& top = MakeCanvas("Top", 5);
    MakeImage(top.transform(), "Green", {50, 30, 100, 60}, kGreen);
    Canvas& bottom = MakeCanvas("Bottom", 1);
    MakeImage(bottom.transform(), "Red", {50, 30, 100, 60}, kRed);
    FrameCapture::Image frame = DrawFrame();
    EXPECT_TRUE(Near(frame.At(100, 60), kGreen, 3)) << Describe(frame.At(100, 60));
    // The order is now 9 against 5, and the next frame has to sort the canvases afresh.
    bottom.sortingOrder = 9;
    frame = DrawFrame();
    EXPECT_TRUE(Near(frame.At(100, 60), kRed, 3)) << Describe(frame.At(100, 60));
    bottom.SetEnabled(false);
    frame = DrawFrame();
    EXPECT_TRUE(Near(frame.At(100, 60), kGreen, 3)) << "a disabled canvas draws nothing: " << Describe(frame.At(100, 60));
}

TEST_F(ImageDrawTest, CanvasScalingMovesAndSizesElementsWithTheScreen) {
    // Made for the full surface; anchored at the centre, 40 x 20 units, 30 units right of it.
    Canvas& canvas = MakeCanvas();
    canvas.uiScaleMode = Canvas::ScaleMode::ScaleWithScreenSize;
    // With the reference equal to the surface the scale starts at 1, and halving both sides of the
    // screen makes it 0.5.
    canvas.referenceResolution = {kWidth, kHeight};
    Image& img = MakeImage(canvas.transform(), "Box", {0, 0, 40, 20}, kRed);
    RectTransform& rt = *img.rectTransform();
    // With anchors and pivot all at the centre, anchoredPosition is the distance from the screen's
    // centre to the box's centre.
    rt.anchorMin = rt.anchorMax = rt.pivot = {0.5f, 0.5f};
    rt.anchoredPosition = {30, 0};

    struct Case {
        int screenW, screenH;
        Rect expected;  // in pixels
    };
    // At full size the centre is 100 + 30 = 130, and a width of 40 starts at 110. At half size it
    // is 50 + 15 = 65, and a width of 20 starts at 55.
    const Case cases[] = {
        {kWidth, kHeight, {110, 50, 40, 20}},     // scale 1
        {kWidth / 2, kHeight / 2, {55, 25, 20, 10}},  // the screen halves: so does everything
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screenW) + "x" + std::to_string(c.screenH));
        // The new size has to be set before the rectangle is read, since the canvas scale follows
        // from it. The captured surface keeps its full size.
        Screen::SetSize(c.screenW, c.screenH);
        const Rect r = rt.GetScreenRect();
        EXPECT_NEAR(r.x, c.expected.x, 0.01);
        EXPECT_NEAR(r.width, c.expected.width, 0.01);
        const FrameCapture::Image frame = DrawFrame();
        int bad = 0;
        ForPixels(frame, c.expected, 0.6f, [&](int x, int y, bool inside) {
            if (x >= c.screenW || y >= c.screenH) return;  // the part of the surface the screen leaves out
            const Pixel p = frame.At(x, y);
            if (inside ? !Near(p, kRed, 3) : !IsBackground(p)) ++bad;
        });
        EXPECT_EQ(bad, 0);
    }
}

TEST_F(ImageDrawTest, DrawCallsDoNotGrowWithTheNumberOfElements) {
    // A call per kind of element in use (each kind has a shader of its own); more elements
    // of the same kinds on the same page join those calls.
    Canvas& canvas = MakeCanvas();
    auto column = [&](int i) {
        MakeImage(canvas.transform(), "Plain" + std::to_string(i), {5.0f + 30 * i, 5, 25, 25}, kRed);
        MakeImage(canvas.transform(), "Picture" + std::to_string(i), {5.0f + 30 * i, 40, 25, 25}, Color::white(), "two_tone");
        MakeText(canvas.transform(), "Label" + std::to_string(i), {5.0f + 30 * i, 75, 30, 40}, "7", 16);
    };
    column(0);
    DrawFrame();
    EXPECT_EQ(pass->lastStats().graphics, 3);
    const int callsForOne = pass->lastStats().drawCalls;
    for (int i = 1; i < 6; ++i) column(i);
    DrawFrame();
    EXPECT_EQ(pass->lastStats().graphics, 18);
    EXPECT_EQ(pass->lastStats().drawCalls, callsForOne);
}

TEST_F(ImageDrawTest, AnElementJoinsAnEarlierCallOnlyWhenNothingDrawnBetweenOverlapsIt) {
    // Red and green panels share a shader; the picture between them overlaps the green one,
    // so the green one must still come after the picture.
    Canvas& canvas = MakeCanvas();
    MakeImage(canvas.transform(), "Red", {10, 10, 40, 40}, kRed);
    MakeImage(canvas.transform(), "Picture", {30, 30, 40, 40}, Color::white(), "two_tone");
    MakeImage(canvas.transform(), "Green", {50, 50, 40, 40}, kGreen);
    MakeImage(canvas.transform(), "FarGreen", {150, 10, 30, 30}, kGreen);  // overlaps nothing
    const FrameCapture::Image frame = DrawFrame();
    EXPECT_TRUE(Near(frame.At(60, 60), kGreen, 3)) << "green over the picture: " << Describe(frame.At(60, 60));
    EXPECT_TRUE(Near(frame.At(20, 20), kRed, 3)) << Describe(frame.At(20, 20));
    EXPECT_FALSE(Near(frame.At(40, 40), kRed, 40)) << "the picture over red: " << Describe(frame.At(40, 40));
    EXPECT_TRUE(Near(frame.At(165, 25), kGreen, 3)) << Describe(frame.At(165, 25));
}

TEST_F(ImageDrawTest, ARadialFillDrawnLaterStaysOverWhatItOverlaps) {
    // A pie fill on the same page as an earlier one may share its call only when nothing
    // drawn between them lies under it. Here the red panel between them lies under the
    // second pie's middle, away from the pie's outline and the ends of its sweep.
    Canvas& canvas = MakeCanvas();
    auto pie = [&](const std::string& name, Rect r) {
        Image& img = MakeImage(canvas.transform(), name, r, Color::white(), "two_tone");
        img.type = Image::Type::Filled;
        img.fillMethod = Image::FillMethod::Radial360;
        img.SetFillAmount(0.75f);
    };
    pie("FarPie", {150, 10, 40, 40});
    MakeImage(canvas.transform(), "Red", {45, 45, 30, 30}, kRed);
    pie("Pie", {20, 20, 80, 80});
    const FrameCapture::Image frame = DrawFrame();
    // Three quarters clockwise from the bottom: all but the lower-right quarter.
    for (const auto& [x, y] : {std::pair{52, 52}, std::pair{52, 68}, std::pair{68, 68}})
        EXPECT_FALSE(Near(frame.At(x, y), kRed, 40)) << "the pie over red at " << x << "," << y << ": " << Describe(frame.At(x, y));
    EXPECT_TRUE(Near(frame.At(68, 52), kRed, 3)) << "the pie's open quarter shows red: " << Describe(frame.At(68, 52));
    EXPECT_FALSE(IsBackground(frame.At(160, 40))) << Describe(frame.At(160, 40));
}

TEST_F(ImageDrawTest, SpritesComeFromPngFilesAndMissingOnesArePlainPanels) {
    struct Case {
        const char* sprite;
        bool picture;      // the two-tone picture, the right way up
        int warnings;      // log lines naming the sprite
    };
    const Case cases[] = {
        {"two_tone", true, 0},
        {"no_such_sprite", false, 0},  // a plain panel by design: no log line
        {"broken", false, 1},          // a file that is no PNG
        {"../sprites/two_tone", false, 1},  // never a path out of the sprite folder
        {"/etc/passwd", false, 1},
    };
    const Color kYellowish{250 / 255.0f, 220 / 255.0f, 20 / 255.0f, 1}, kBluish{20 / 255.0f, 40 / 255.0f, 230 / 255.0f, 1};
    Canvas& canvas = MakeCanvas();
    // The white tint leaves the picture's own colours unchanged, and makes a panel without a
    // picture plain white.
    Image& img = MakeImage(canvas.transform(), "Icon", {60, 20, 80, 80}, Color::white());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sprite);
        // Only the name changes on the same image, so the next frame must look the sprite up
        // again.
        img.sprite.name = c.sprite;
        // A new capture for each case keeps earlier warnings out of the count.
        LogCapture log;
        FrameCapture::Image frame = DrawFrame();
        DrawFrame();  // cached: nothing logged twice
        if (c.picture) {
            // The icon covers y 20..100, so 85 is in its upper part and 35 in its lower. Blue on
            // top and yellow below also rules out a picture drawn upside down.
            EXPECT_TRUE(Near(frame.At(100, 85), kBluish, 4)) << "top: " << Describe(frame.At(100, 85));
            EXPECT_TRUE(Near(frame.At(100, 35), kYellowish, 4)) << "bottom: " << Describe(frame.At(100, 35));
        } else {
            EXPECT_TRUE(Near(frame.At(100, 85), Color::white(), 2)) << Describe(frame.At(100, 85));
            EXPECT_TRUE(Near(frame.At(100, 35), Color::white(), 2)) << Describe(frame.At(100, 35));
        }
        // The quotes are part of the search, so 'two_tone' isn't found within
        // '../sprites/two_tone'. Two frames were drawn, so a count of 1 also means the failure was
        // remembered.
        EXPECT_EQ(log.Count(std::string("'") + c.sprite + "'"), c.warnings);
    }
}

TEST_F(ImageDrawTest, PreserveAspectFitsThePictureInsideTheRectangle) {
    Canvas& canvas = MakeCanvas();
    Image& img = MakeImage(canvas.transform(), "Icon", {20, 20, 160, 80}, Color::white(), "two_tone");
    img.preserveAspect = true;
    const FrameCapture::Image frame = DrawFrame();
    // A square picture in a 160 x 80 rectangle: 80 x 80 in the middle (x 60..140).
    EXPECT_TRUE(IsBackground(frame.At(40, 60))) << Describe(frame.At(40, 60));
    EXPECT_TRUE(IsBackground(frame.At(160, 60))) << Describe(frame.At(160, 60));
    EXPECT_FALSE(IsBackground(frame.At(65, 60))) << Describe(frame.At(65, 60));
    EXPECT_FALSE(IsBackground(frame.At(135, 60))) << Describe(frame.At(135, 60));
}

}  // namespace
}  // namespace pb::test
