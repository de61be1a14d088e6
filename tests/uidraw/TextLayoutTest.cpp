// Text layout without drawing: UTF-8, rich-text colours, wrapping and truncation, with the
// game's font.
#include "platform/ui/draw/FontFace.h"
#include "platform/ui/draw/FontLibrary.h"
#include "platform/ui/draw/TextLayout.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace pb::test {
namespace {

// Checks decoding, colour parsing and layout through computed glyphs, positions and line counts.
// The plain tests call static helpers directly and need no loaded font. The fixture loads a font
// before each of its tests and gives them one TextLayout, which the tests lay out again and again.
// Each Layout call must therefore replace the previous glyphs and line count, because the
// comparisons cover the whole result.
class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        font = FontFace::Load(FontLibrary::FileFor("Comfortaa"), why);
        // A skip in SetUp keeps the test body from running, so the bodies can dereference font
        // without checking it.
        if (!font) GTEST_SKIP() << "the game's font is not installed: " << why;
    }
    std::string Laid() const {
        std::string s;
        // Each glyph adds exactly one character, with '?' for anything outside ASCII, so an index
        // into this string is also an index into glyphs().
        for (const auto& g : layout.glyphs()) s += g.codepoint < 0x80 ? static_cast<char>(g.codepoint) : '?';
        return s;
    }
    std::unique_ptr<FontFace> font;
    TextLayout layout;
};

TEST(Utf8, DecodesCodePointsAndReplacesMalformedSequences) {
    struct Case {
        std::string bytes;
        std::u32string expected;
    };
    const Case cases[] = {
        {"Az", U"Az"},
        {"\xC3\xA9", U"\u00E9"},                 // é
        {"\xE2\x9D\xA4", U"\u2764"},             // three bytes
        {"\xF0\x9F\x98\x80", U"\U0001F600"},     // four bytes
        {"\xC3", U"\uFFFD"},                     // cut short
        {"\xC0\xAF", U"\uFFFD"},                 // overlong '/'
        {"\xED\xA0\x80", U"\uFFFD"},             // a surrogate
        {"\x80" "a", U"\uFFFDa"},                // a stray continuation byte
        {"\xF4\x90\x80\x80", U"\uFFFD"},         // beyond U+10FFFF
    };
    for (const Case& c : cases) {
        std::u32string got;
        // The loop has no increment: DecodeUtf8 moves i itself and must advance even on bad input,
        // or this never ends. For 0x80 'a' the first call gives U+FFFD and steps one byte, then
        // the second reads 'a'. The overlong pair gives a single U+FFFD, so both its bytes go in
        // one call.
        for (size_t i = 0; i < c.bytes.size();) got += TextLayout::DecodeUtf8(c.bytes, i);
        EXPECT_EQ(got, c.expected) << "bytes of length " << c.bytes.size();
    }
}

TEST(RichTextColour, ParsesHexAndNamedColours) {
    struct Case {
        const char* value;
        bool ok;
        Color expected;
    };
    const Case cases[] = {
        {"#ff0000", true, {1, 0, 0, 1}},       {"#00FF0080", true, {0, 1, 0, 128 / 255.0f}},
        {"red", true, {1, 0, 0, 1}},           {"\"yellow\"", true, {1, 1, 0, 1}},
        {"#ff00", false, {}},                  {"#gg0000", false, {}},
        {"reddish", false, {}},                {"", false, {}},
    };
    for (const Case& c : cases) {
        Color got{};
        EXPECT_EQ(TextLayout::ParseColor(c.value, got), c.ok) << c.value;
        if (c.ok) {
            // The tolerance is below one 8-bit step (1/255 is about 0.0039), so a channel that is
            // off by one fails.
            EXPECT_NEAR(got.r, c.expected.r, 1e-3) << c.value;
            EXPECT_NEAR(got.g, c.expected.g, 1e-3) << c.value;
            EXPECT_NEAR(got.b, c.expected.b, 1e-3) << c.value;
            EXPECT_NEAR(got.a, c.expected.a, 1e-3) << c.value;
        }
    }
}

TEST_F(TextLayoutTest, RichTextTagsColourTheirRunsAndOtherMarkupStaysText) {
    // Half alpha shows whether a tag keeps the label's alpha: opaque red must come out at 0.5, not
    // 1.
    const Color base{1, 1, 1, 0.5f};
    struct Case {
        const char* text;
        std::string visible;
        std::string colours;  // per visible glyph: w base, r red, g green
    };
    const Case cases[] = {
        {"a<color=red>b</color>c", "abc", "wrw"},
        {"<color=red>a<color=#00ff00>b</color>c</color>d", "abcd", "rgrw"},
        {"<b>a</b><i>b</i><size=30>c</size>", "abc", "www"},
        {"a<wave>b", "a<wave>b", "wwwwwwww"},
        {"</color>a", "a", "w"},                 // a stray closing tag is dropped
        {"a<color=red", "a<color=red", "wwwwwwwwwww"},  // never closed: plain text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        layout.Layout(c.text, true, *font, 20, {0, 0, 1000, 100}, TextAnchor::UpperLeft, base);
        // Fatal on a mismatch, because the loop below indexes the glyphs by the expected colours
        // and could run past a shorter result.
        ASSERT_EQ(Laid(), c.visible);
        for (size_t i = 0; i < c.colours.size(); ++i) {
            const Color g = layout.glyphs()[i].color;
            const char k = g.r > 0.9f && g.g > 0.9f ? 'w' : g.r > 0.9f ? 'r' : 'g';
            EXPECT_EQ(k, c.colours[i]) << "glyph " << i;
            EXPECT_FLOAT_EQ(g.a, 0.5f) << "the label's alpha applies to tagged runs too";
        }
    }
    layout.Layout("a<color=red>b", false, *font, 20, {0, 0, 1000, 100}, TextAnchor::UpperLeft, base);
    EXPECT_EQ(Laid(), "a<color=red>b") << "rich text off: the markup is text";
}

TEST_F(TextLayoutTest, LinesBreakAtNewlinesAndWrapAtSpacesWithinTheWidth) {
    struct Case {
        const char* text;
        float width;
        // Zero stands for no exact count; the test then asks only for more than two lines.
        int lines;
    };
    const Case cases[] = {
        {"one line", 1000, 1},
        {"two\nlines", 1000, 2},
        {"wrap these words please", 90, 4},
        {"Unbreakablewordthatiswiderthantherect", 80, 0},  // broken where it reaches the edge: several
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The height of 1000 leaves room for every line, so the count reflects wrapping and not
        // truncation.
        layout.Layout(c.text, false, *font, 20, {0, 0, c.width, 1000}, TextAnchor::UpperLeft, Color::white());
        if (c.lines > 0) {
            EXPECT_EQ(layout.lineCount(), c.lines);
        } else {
            EXPECT_GT(layout.lineCount(), 2);
        }
        for (const auto& g : layout.glyphs()) {
            EXPECT_GE(g.x, 0.0f);
            // Advance is in font units, so the glyph's scale turns it into layout units before it
            // is added to x.
            EXPECT_LE(g.x + static_cast<float>(font->Advance(g.glyph)) * g.scale, c.width + 1.0f) << "glyph past the width";
        }
    }
    // "wrap these words please" wraps between words, never inside one.
    layout.Layout("wrap these words please", false, *font, 20, {0, 0, 90, 1000}, TextAnchor::UpperLeft, Color::white());
    // Spaces leave no glyph, so the words run together; a letter lost or repeated at a wrap would
    // show here.
    EXPECT_EQ(Laid(), "wrapthesewordsplease");
}

TEST_F(TextLayoutTest, LinesThatDoNotFitTheHeightAreLeftOut) {
    // Descent is negative below the baseline, so subtracting it adds to the height.
    const float lineHeight = static_cast<float>(font->ascent() - font->descent() + font->lineGap()) * font->ScaleFor(20);
    // Two lines fit in 2.2 line heights and a third does not; the extra 0.2 keeps rounding from
    // dropping the second.
    layout.Layout("a\nb\nc\nd", false, *font, 20, {0, 0, 100, lineHeight * 2.2f}, TextAnchor::UpperLeft, Color::white());
    EXPECT_EQ(layout.lineCount(), 2);
    EXPECT_EQ(Laid(), "ab");
}

TEST_F(TextLayoutTest, NonAsciiTextUsesTheFontsOwnGlyphs) {
    layout.Layout("\xC3\xA9t\xC3\xA9", false, *font, 20, {0, 0, 500, 100}, TextAnchor::UpperLeft, Color::white());
    // Five bytes make three code points (2 + 1 + 2), so a glyph per byte would fail here.
    ASSERT_EQ(layout.glyphs().size(), 3u);
    EXPECT_EQ(layout.glyphs()[0].codepoint, U'\u00E9');
    // Glyph 0 is the font's missing-glyph slot; without this check the comparison below would also
    // pass if both sides were missing.
    EXPECT_NE(layout.glyphs()[0].glyph, 0) << "the font has é";
    EXPECT_EQ(layout.glyphs()[0].glyph, font->GlyphIndex(U'\u00E9'));
}

TEST(FontNames, FontNamesAreCheckedAssetNames) {
    EXPECT_FALSE(FontLibrary::FileFor("Comfortaa").empty());
    // A refused name comes back as an empty result, whether it climbs directories, is an absolute
    // path or is simply unknown.
    EXPECT_TRUE(FontLibrary::FileFor("../../etc/fonts").empty());
    EXPECT_TRUE(FontLibrary::FileFor("/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold").empty());
    EXPECT_TRUE(FontLibrary::FileFor("NoSuchFont").empty());
}

}  // namespace
}  // namespace pb::test
