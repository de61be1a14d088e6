// A button's face takes its tint while a finger holds it down, and when it is switched off.
#include "UiDrawTest.h"

#include "platform/input/InputInjector.h"

namespace pb::test {
namespace {

const Color kFace{0.2f, 0.6f, 1.0f, 1};

class ButtonDrawTest : public UiDrawTest {
protected:
    void SetUp() override {
        UiDrawTest::SetUp();
        if (IsSkipped()) return;
        Canvas& canvas = MakeCanvas();
        face = &MakeImage(canvas.transform(), "Play", {50, 30, 100, 60}, kFace);
        button = &face->gameObject().AddComponent<Button>();
        MakeImage(canvas.transform(), "Elsewhere", {0, 0, 20, 20}, Color::white());
        Text& label = MakeText(face->transform(), "Label", {0, 0, 100, 60}, "Go", 30);
        label.alignment = TextAnchor::MiddleCenter;
        label.raycastTarget = false;
    }
    Pixel FacePixel() { return DrawFrame().At(55, 35); }  // a corner of the face, away from the label

    Image* face = nullptr;
    Button* button = nullptr;
};

TEST_F(ButtonDrawTest, TheFaceTakesThePressedTintWhileHeldAndTheDisabledTintWhenOff) {
    const Color pressed = kFace * Color{0.78f, 0.78f, 0.78f, 1};
    // Half see-through: the background shows through.
    const Color disabled = Color::Lerp(kBackground, kFace * Color{0.78f, 0.78f, 0.78f, 1}, 0.5f);

    Pixel p = FacePixel();
    EXPECT_TRUE(Near(p, kFace, 3)) << "normal: " << Describe(p);

    InputInjector::Press(0, {100, 60});
    p = FacePixel();
    EXPECT_TRUE(Near(p, pressed, 4)) << "pressed: " << Describe(p);
    EXPECT_FALSE(Near(p, kFace, 10)) << "the pressed tint differs from the normal colour";
    p = FacePixel();
    EXPECT_TRUE(Near(p, pressed, 4)) << "still held: " << Describe(p);

    InputInjector::Move(0, {190, 110});  // off the button, still down
    p = FacePixel();
    EXPECT_TRUE(Near(p, kFace, 3)) << "held but off the button: " << Describe(p);
    InputInjector::Move(0, {100, 60});   // back over it
    p = FacePixel();
    EXPECT_TRUE(Near(p, pressed, 4)) << "back over it: " << Describe(p);

    InputInjector::Release(0);
    p = FacePixel();
    EXPECT_TRUE(Near(p, kFace, 3)) << "released: " << Describe(p);

    // A press that began elsewhere and slid onto the button does not press it.
    InputInjector::Press(1, {10, 10});
    Step();
    InputInjector::Move(1, {100, 60});
    p = FacePixel();
    EXPECT_TRUE(Near(p, kFace, 3)) << "slid onto it: " << Describe(p);
    InputInjector::Release(1);
    Step();

    // The mouse presses it too.
    InputInjector::PressMouse(0, {120, 50});
    p = FacePixel();
    EXPECT_TRUE(Near(p, pressed, 4)) << "mouse: " << Describe(p);
    InputInjector::ReleaseMouse(0);
    Step();

    button->interactable = false;
    p = FacePixel();
    EXPECT_TRUE(Near(p, disabled, 4)) << "not interactable: " << Describe(p);
}

TEST_F(ButtonDrawTest, TheLabelOnTheButtonKeepsItsColour) {
    InputInjector::Press(0, {100, 60});
    const FrameCapture::Image frame = DrawFrame();
    int white = 0;
    for (int y = 30; y < 90; ++y)
        for (int x = 50; x < 150; ++x) {
            const Pixel p = frame.At(x, y);
            if (p.r > 240 && p.g > 240 && p.b > 240) ++white;
        }
    EXPECT_GT(white, 20) << "the label's white ink is not tinted";
}

}  // namespace
}  // namespace pb::test
