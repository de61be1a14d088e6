#pragma once
// What the Escape key does on desktop, checked once per frame after the frame ran:
//   - in a fight it leaves for the city map the way the lose and win windows' city button
//     does (the progress is saved first); a fight scene without the fight's controller (the
//     sandbox) saves and loads the main menu;
//   - on the city map it goes back to the main menu, as the city's menu button does;
//   - in the main menu it quits the game through the engine's quit hooks (they save);
//   - anywhere else (the splash) it does nothing.
namespace pb {

class EscapeKey {
public:
    enum class Outcome { None, LeftFight, LeftCity, Quit };

    // Acts when Escape went down in the current frame; says what it did.
    static Outcome Handle();
};

}  // namespace pb
