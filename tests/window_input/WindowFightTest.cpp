// The game in a real window (the window system's offscreen driver): events pushed into the
// window system's queue reach the fight through the window host, as a desktop player's
// mouse and keys would; focus loss and closing save the progress; Escape leaves screens.
// Each frame runs as the executable's loop does: pump the window's events, step, Escape.
#include "scenes/ScenesTest.h"
#include "support/OffscreenWindow.h"

#include "app/EscapeKey.h"
#include "platform/animation/Animator.h"

#include <SDL.h>

#include <memory>
#include <string>

namespace pb::test {
namespace {

void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
// Window units: origin top left, 540 x 960.
void Mouse(bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    Push(e);
}
void MouseTo(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.state = SDL_BUTTON_LMASK;
    e.motion.x = x;
    e.motion.y = y;
    Push(e);
}
void KeyEvent(bool down, SDL_Scancode sc) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = sc;
    Push(e);
}
void WindowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    Push(e);
}
void Plain(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    Push(e);
}


class WindowFightTest : public ScenesTest {
protected:
    WindowFightTest() {
        const WindowSettings portrait;
        std::string why;
        host = OpenOffscreenWindow(portrait.width, portrait.height, why, 0);
        if (!host) {
            ADD_FAILURE() << "no offscreen window: " << why;
            return;
        }
        host->PumpEvents();  // whatever the window system says on opening
    }
    ~WindowFightTest() override { host.reset(); }

    void SetUp() override { ASSERT_TRUE(host); }

    // One frame of the executable's loop; what Escape did in it.
    EscapeKey::Outcome Frame() {
        host->PumpEvents();
        Step();
        return EscapeKey::Handle();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }

    // The saved record's coins on disk.
    int SavedCoins() { return SaveFile::Load(dir / "Save.json").data.scores; }

    // From the menu (a saved record at level 3) into the fight, past its intro.
    void IntoTheFight() {
        LaunchToMenu(3, 10);
        Tap("Canvas/PlayButton");
        ASSERT_TRUE(StepUntil(InLevelFight, 2.0f));
        PassIntro();
        host->PumpEvents();
    }
    float PlayerX() { return ObjectAt("Player").transform().position().x; }
    int Walk() { return ComponentAt<Animator>("Player").GetInteger("Walk"); }

    std::unique_ptr<WindowHost> host;
};

// A mouse press on the lower half, held and dragged to the right: the floating joystick
// shows after its hold and the player walks right (the fight camera looks along +z).
TEST_F(WindowFightTest, AMouseDragToTheRightWalksThePlayerRight) {
    IntoTheFight();
    const float x0 = PlayerX();
    Mouse(true, 270, 760);
    Frames(15);  // past the hold: the joystick shows under the press point
    EXPECT_TRUE(ObjectAt("JoystickCanvas/Stick/Base").activeSelf());
    int walkSeen = 0;
    for (int i = 0; i < 40; ++i) {
        MouseTo(270 + 120 + (i % 2), 760);  // a held hand never keeps perfectly still
        Frame();
        walkSeen = std::max(walkSeen, Walk());
    }
    EXPECT_GT(PlayerX() - x0, 0.3f);
    EXPECT_GT(walkSeen, 0);
    Mouse(false, 391, 760);
    Frames(2);
    EXPECT_FALSE(ObjectAt("JoystickCanvas/Stick/Base").activeSelf());
    EXPECT_EQ(host->input().fingersDown(), 0);
}

TEST_F(WindowFightTest, TheRightArrowWalksThePlayerRight) {
    IntoTheFight();
    const float x0 = PlayerX();
    KeyEvent(true, SDL_SCANCODE_RIGHT);
    int walkSeen = 0;
    for (int i = 0; i < 50; ++i) {
        Frame();
        walkSeen = std::max(walkSeen, Walk());
    }
    EXPECT_GT(PlayerX() - x0, 0.3f);
    EXPECT_EQ(walkSeen, 2);
    KeyEvent(false, SDL_SCANCODE_RIGHT);
    Frames(2);
    const float stopped = PlayerX();
    Frames(10);
    EXPECT_NEAR(PlayerX(), stopped, 0.05f);  // a bot's shove aside, the player stands
}

// The window events that stop the game each write the progress at once.
struct StopCase {
    const char* name;
    void (*send)();
    bool pauses;
    bool quits;
};

class WindowStopTest : public WindowFightTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(WindowStopTest, SavesTheProgress) {
    const StopCase c = GetParam();
    LaunchToMenu(3, 10);
    Frame();
    SystemData::AddScores(7);  // coins not written yet
    Frame();
    ASSERT_EQ(SavedCoins(), 10);
    c.send();
    host->PumpEvents();
    EXPECT_EQ(SavedCoins(), 17);
    EXPECT_EQ(host->input().paused(), c.pauses);
    EXPECT_EQ(host->input().quitRequested(), c.quits);
    EXPECT_EQ(engine->HasQuit(), c.quits);
}

INSTANTIATE_TEST_SUITE_P(
    Events, WindowStopTest,
    ::testing::Values(StopCase{"FocusLost", [] { WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST); }, true, false},
                      StopCase{"SentToTheBackground", [] { Plain(SDL_APP_WILLENTERBACKGROUND); }, true, false},
                      StopCase{"WindowClosed", [] { WindowEvent(SDL_WINDOWEVENT_CLOSE); }, false, true},
                      StopCase{"Quit", [] { Plain(SDL_QUIT); }, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowFightTest, EscapeLeavesAFightForTheCityAndTheCityForTheMainMenuSavingEachTime) {
    IntoTheFight();
    SystemData::AddScores(7);
    KeyEvent(true, SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(Frame(), EscapeKey::Outcome::LeftFight);
    EXPECT_EQ(SavedCoins(), 17);
    KeyEvent(false, SDL_SCANCODE_ESCAPE);
    Frames(2);
    EXPECT_TRUE(InScene("City"));

    SystemData::AddScores(5);
    KeyEvent(true, SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(Frame(), EscapeKey::Outcome::LeftCity);
    EXPECT_EQ(SavedCoins(), 22);
    KeyEvent(false, SDL_SCANCODE_ESCAPE);
    Frames(2);
    EXPECT_TRUE(InScene("MainMenu"));
    EXPECT_FALSE(engine->HasQuit());
}

TEST_F(WindowFightTest, EscapeInTheMainMenuQuitsAndSaves) {
    LaunchToMenu(3, 10);
    SystemData::AddScores(7);
    KeyEvent(true, SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(Frame(), EscapeKey::Outcome::Quit);
    EXPECT_TRUE(engine->HasQuit());
    EXPECT_EQ(SavedCoins(), 17);
}

TEST_F(WindowFightTest, EscapeOnTheSplashDoesNothing) {
    SaveDataToFile record;
    record.lvls = 3;
    record.firstLaunch = false;
    ASSERT_TRUE(SaveFile::Save(dir / "Save.json", record));
    SceneManager::LoadScene("Start");
    KeyEvent(true, SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(Frame(), EscapeKey::Outcome::None);
    KeyEvent(false, SDL_SCANCODE_ESCAPE);
    Frame();
    EXPECT_TRUE(InScene("Start"));
    EXPECT_FALSE(engine->HasQuit());
    // The splash goes on to the menu as it would without the key.
    ASSERT_TRUE(StepUntil([] { return InScene("MainMenu"); }, 3.0f));
}

}  // namespace
}  // namespace pb::test
