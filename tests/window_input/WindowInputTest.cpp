// Window system events turned into the engine's input, pause and quit: built by hand,
// so these run with no window and no GL.
#include "support/EngineTest.h"

#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/window/WindowInput.h"

#include <SDL.h>
#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace pb::test {
namespace {

// Feeds hand-made SDL events to a WindowInput and checks what the engine then reports. The builder
// functions fill in an event, Feed hands it to the fixture's WindowInput, and Step runs a frame,
// after which the touches and keys are read from the static Input. Pause, quit and screen size are
// checked straight after the event, with no frame between. HookProbe records the pause and quit
// hooks in the order they ran, so a repeated hook shows up as an extra entry. Tests that need a
// clean start for each case replace the engine and use their own WindowInput.
class HookProbe final : public Behaviour {
public:
    std::vector<std::string> hooks;

protected:
    void OnPause(bool paused) override { hooks.push_back(paused ? "pause" : "resume"); }
    void OnQuit() override { hooks.push_back("quit"); }
};

// Coordinates are in window units with y counted down from the top, as SDL reports them.
SDL_Event MouseButton(bool down, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
}

SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
    return e;
}

// Unlike the mouse, SDL gives a finger's position as fractions of the window, from 0 to 1. The
// default device only has to differ from SDL_MOUSE_TOUCHID.
SDL_Event FingerEvent(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID device = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Only the scancode is set, not the key symbol, so the mapping under test has to work from the
// scancode.
SDL_Event Key(bool down, SDL_Scancode sc, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = sc;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// For a size change, `a` and `b` are the new width and height; the focus and close events leave
// them at 0.
SDL_Event WindowEvent(Uint8 what, int a = 0, int b = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.data1 = a;
    e.window.data2 = b;
    return e;
}

class WindowInputTest : public EngineTest {
protected:
    WindowInputTest() {
        // A 100 x 200 window drawn at 100 x 200 pixels.
        input.SetSurface(100, 200, 100, 200);
        // Screen is static and the resize test changes it, so each test sets the size again here.
        Screen::SetSize(100, 200);
    }
    // Runs no frame: events fed before the same Step all land in that one frame.
    void Feed(const SDL_Event& e) { input.Handle(e); }
    WindowInput input;
};

TEST_F(WindowInputTest, LeftMouseButtonIsOneFingerWithTheOriginAtTheBottomLeft) {
    Feed(MouseButton(true, 10, 20));
    Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    // The y axis is flipped: 200 - 20 = 180, while x stays 10.
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{10, 180}));
    EXPECT_TRUE(Input::GetMouseButtonDown(0)) << "the finger drives the primary pointer";

    Feed(MouseMotion(30, 50));
    Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The new position is (30, 200 - 50 = 150), so the change from (10, 180) is (20, -30): down
    // the window is negative.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{20, -30}));

    Feed(MouseButton(false, 30, 50));
    Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended) << "a lift where the finger already is ends it at once";
    // An ended touch stays listed for the frame that reports it and is gone in the next.
    Step();
    EXPECT_EQ(Input::touchCount(), 0);

    // Moving the mouse with no button held is no finger.
    Feed(MouseMotion(60, 60));
    Step();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(WindowInputTest, PositionsScaleToTheDrawingPixels) {
    struct Case {
        const char* what;
        int windowW, windowH, pixelW, pixelH;
        SDL_Event press;
        Vector2 expected;
    };
    // Mouse positions scale by pixels over window size, then flip: 10 * 2 = 20 and 400 - 20 * 2 =
    // 360. Touch fractions multiply the pixel size directly: 0.25 * 200 = 50 and 400 - 0.25 * 400
    // = 300.
    const Case cases[] = {
        {"mouse, same size", 100, 200, 100, 200, MouseButton(true, 10, 20), {10, 180}},
        {"mouse, twice the pixels", 100, 200, 200, 400, MouseButton(true, 10, 20), {20, 360}},
        {"touch, fractions of the window", 100, 200, 100, 200, FingerEvent(SDL_FINGERDOWN, 1, 0.25f, 0.25f), {25, 150}},
        {"touch, twice the pixels", 100, 200, 200, 400, FingerEvent(SDL_FINGERDOWN, 1, 0.25f, 0.25f), {50, 300}},
    };
    for (const Case& c : cases) {
        // The old engine is destroyed before the next one starts; a plain assignment would have
        // both alive for a moment. No case releases its press, so each needs a new engine for the
        // count of one to hold.
        engine.reset();
        engine = StartEngine();
        WindowInput fresh;
        fresh.SetSurface(c.windowW, c.windowH, c.pixelW, c.pixelH);
        fresh.Handle(c.press);
        Step();
        ASSERT_EQ(Input::touchCount(), 1) << c.what;
        EXPECT_EQ(Input::GetTouch(0).position, c.expected) << c.what;
    }
}

// SDL can make mouse events out of touches and touches out of mouse events, marking them with
// these special ids. Taking both would turn one press into two fingers.
TEST_F(WindowInputTest, EventsMadeUpFromTheOtherDeviceAreIgnored) {
    Feed(MouseButton(true, 10, 20, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    Feed(MouseMotion(15, 25, SDL_TOUCH_MOUSEID));
    Feed(FingerEvent(SDL_FINGERDOWN, 3, 0.5f, 0.5f, SDL_MOUSE_TOUCHID));
    Step();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(input.fingersDown(), 0);
}

TEST_F(WindowInputTest, TouchesAndTheMouseAreSeparateFingers) {
    Feed(FingerEvent(SDL_FINGERDOWN, 11, 0.1f, 0.1f));
    Feed(MouseButton(true, 50, 50));
    Feed(FingerEvent(SDL_FINGERDOWN, 12, 0.9f, 0.9f));
    Step();
    ASSERT_EQ(Input::touchCount(), 3);
    std::vector<int> ids;
    for (const Touch& t : Input::touches()) ids.push_back(t.fingerId);
    // The engine ids are small numbers counted from 0, not SDL's finger ids 11 and 12.
    EXPECT_THAT(ids, ::testing::UnorderedElementsAre(0, 1, 2));

    // The first touch lifts; a new one takes the lowest free id again.
    Feed(FingerEvent(SDL_FINGERUP, 11, 0.1f, 0.1f));
    // The lift gets its own frame, so the ended touch has left the list when the ids are read
    // again. Without reuse the new touch would be 3.
    Step();
    Feed(FingerEvent(SDL_FINGERDOWN, 13, 0.5f, 0.5f));
    Step();
    ids.clear();
    for (const Touch& t : Input::touches()) ids.push_back(t.fingerId);
    EXPECT_THAT(ids, ::testing::UnorderedElementsAre(0, 1, 2));
    EXPECT_EQ(input.fingersDown(), 3);
}

TEST_F(WindowInputTest, KeysMapToTheEngineKeys) {
    struct Case {
        SDL_Scancode scancode;
        KeyCode key;
    };
    const Case cases[] = {
        {SDL_SCANCODE_UP, KeyCode::UpArrow},     {SDL_SCANCODE_DOWN, KeyCode::DownArrow},
        {SDL_SCANCODE_LEFT, KeyCode::LeftArrow}, {SDL_SCANCODE_RIGHT, KeyCode::RightArrow},
        {SDL_SCANCODE_W, KeyCode::W},            {SDL_SCANCODE_A, KeyCode::A},
        {SDL_SCANCODE_S, KeyCode::S},            {SDL_SCANCODE_D, KeyCode::D},
        {SDL_SCANCODE_Z, KeyCode::Z},            {SDL_SCANCODE_1, KeyCode::Alpha1},
        {SDL_SCANCODE_9, KeyCode::Alpha9},       {SDL_SCANCODE_0, KeyCode::Alpha0},
        {SDL_SCANCODE_SPACE, KeyCode::Space},    {SDL_SCANCODE_ESCAPE, KeyCode::Escape},
        {SDL_SCANCODE_RSHIFT, KeyCode::RightShift},
        {SDL_SCANCODE_F5, KeyCode::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WindowInput::KeyFor(c.scancode), c.key) << SDL_GetScancodeName(c.scancode);
        // An unmapped key has no state to follow, so only the lookup is checked.
        if (c.key == KeyCode::None) continue;
        Feed(Key(true, c.scancode));
        Step();
        EXPECT_TRUE(Input::GetKeyDown(c.key)) << SDL_GetScancodeName(c.scancode);
        // Press and release go into separate frames so that each edge can be seen by itself.
        Feed(Key(false, c.scancode));
        Step();
        EXPECT_TRUE(Input::GetKeyUp(c.key)) << SDL_GetScancodeName(c.scancode);
        EXPECT_FALSE(Input::GetKey(c.key));
    }
}

TEST_F(WindowInputTest, FocusPausesOnceAndLetsGoOfHeldInput) {
    HookProbe& probe = GameObject::Create("Probe").AddComponent<HookProbe>();
    Feed(MouseButton(true, 10, 10));
    Feed(Key(true, SDL_SCANCODE_W));
    Step();
    ASSERT_TRUE(Input::GetKey(KeyCode::W));

    Feed(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    Feed(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_TRUE(input.paused());
    Step();
    // The cancelled touch is still listed for one frame, so game code can tell it from a normal
    // lift.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled) << "its lift happens out of sight";
    EXPECT_FALSE(Input::GetKey(KeyCode::W));

    Feed(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    Feed(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_FALSE(input.paused());
    // The release that arrives after the focus came back belongs to no finger.
    Feed(MouseButton(false, 10, 10));
    Step();
    Step();
    EXPECT_EQ(Input::touchCount(), 0);
    // Four focus events give two hooks: each repeat was dropped.
    EXPECT_THAT(probe.hooks, ::testing::ElementsAre("pause", "resume"));
}

TEST_F(WindowInputTest, ClosingTheWindowRunsTheQuitHooksOnce) {
    struct Case {
        const char* what;
        SDL_Event event;
    };
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // SDL normally follows the closing of the last window with SDL_QUIT, so either event must be
    // enough and a further one must not quit again.
    const Case cases[] = {{"window closed", WindowEvent(SDL_WINDOWEVENT_CLOSE)}, {"application quit", quit}};
    for (const Case& c : cases) {
        engine.reset();
        engine = StartEngine();
        WindowInput fresh;
        // The probe belongs to the running engine, so it is created after the new one starts.
        HookProbe& probe = GameObject::Create("Probe").AddComponent<HookProbe>();
        fresh.Handle(c.event);
        fresh.Handle(c.event);
        EXPECT_TRUE(fresh.quitRequested()) << c.what;
        EXPECT_TRUE(engine->HasQuit()) << c.what;
        EXPECT_THAT(probe.hooks, ::testing::ElementsAre("quit")) << c.what;
    }
}

TEST_F(WindowInputTest, ResizeSetsTheScreenAndLaterPositions) {
    Feed(WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 300, 400));
    EXPECT_EQ(Screen::width(), 300);
    EXPECT_EQ(Screen::height(), 400);
    // With the old height this press would land at y = 200; the new one gives 400 - 0 = 400.
    Feed(MouseButton(true, 0, 0));
    Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{0, 400})) << "the window's top left is the new height up";
}

}  // namespace
}  // namespace pb::test
