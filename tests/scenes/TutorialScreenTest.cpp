// The first fight's hints as a new player meets them: one picture at a time, each with
// its whole caption on screen.
#include "ScenesTest.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/draw/FontFace.h"
#include "platform/ui/draw/FontLibrary.h"
#include "platform/ui/draw/TextLayout.h"

#include <algorithm>

namespace pb::test {
namespace {

class TutorialScreenTest : public ScenesTest {
protected:
    // Whether a hint's picture is on screen now.
    static bool Drawn(std::string_view path) {
        GameObject* go = FindObject(path);
        if (!go || !go->activeInHierarchy()) return false;
        const Image* image = go->GetComponent<Image>();
        return image && image->isActiveAndEnabled();
    }
    // The characters of a label that its rectangle shows (a line that does not fit is cut).
    static size_t CharactersShown(const Text& t) {
        std::string why;
        const auto font = FontFace::Load(FontLibrary::FileFor(FontLibrary::kDefaultFont), why);
        EXPECT_TRUE(font) << why;
        if (!font) return 0;
        TextLayout layout;
        const float scale = t.canvas()->GetScaleFactor();
        layout.Layout(t.text, t.richText, *font, static_cast<float>(t.fontSize) * scale,
                      t.gameObject().GetComponent<RectTransform>()->GetScreenRect(), t.alignment, t.color);
        return layout.glyphs().size();
    }
};

TEST_F(TutorialScreenTest, TheCaptionsSayWhatToDoAndFitWhole) {
    LaunchToFirstFight();
    PassIntro();
    const std::pair<const char*, const char*> captions[] = {
        {"FightCanvas/HUD/Tutorial/Drag/Caption", "DRAG TO MOVE"},
        {"FightCanvas/HUD/Tutorial/Tap/Caption", "LET GO TO ATTACK"},
        {"FightCanvas/HUD/MoveTutorial/Caption", "TOUCH TO MOVE"},
    };
    for (const auto& [path, words] : captions) {
        SCOPED_TRACE(path);
        const Text& t = ComponentAt<Text>(path);
        EXPECT_EQ(t.text, words);
        EXPECT_EQ(CharactersShown(t), t.text.size()) << "the caption is cut";
    }
}

TEST_F(TutorialScreenTest, OneHintPictureAtATimeWhileThePlayerWaits) {
    LaunchToFirstFight();
    PassIntro();
    const char* hints[] = {"FightCanvas/HUD/Tutorial/Drag", "FightCanvas/HUD/Tutorial/Tap", "FightCanvas/HUD/MoveTutorial/Hand"};
    bool seen[3] = {false, false, false};
    // No touch for 6 s: the touch-to-move overlay comes after 5 s, over the drag picture's
    // time; a tap on the arena then sends it away in the tap picture's time.
    for (int frame = 0; frame < 12 * 60; ++frame) {
        if (frame == 6 * 60) InputInjector::Press(0, {Screen::width() * 0.5f, Screen::height() * 0.75f});
        if (frame == 6 * 60 + 2) InputInjector::Release(0);
        int shown = 0;
        for (int i = 0; i < 3; ++i)
            if (Drawn(hints[i])) {
                ++shown;
                seen[i] = true;
            }
        ASSERT_LE(shown, 1) << "two hints at once at frame " << frame;
        Step();
    }
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(seen[i]) << hints[i] << " never showed";
}

}  // namespace
}  // namespace pb::test
