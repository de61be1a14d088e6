#pragma once
// sound/Rumble.h — the game's vibration pulses, when the player's vibration switch is on:
// a short one when the player takes a hit, a longer one on a win.
namespace pb {

class Rumble {
public:
    static constexpr float hitSeconds = 0.08f;
    static constexpr float hitStrength = 0.5f;
    static constexpr float winSeconds = 0.4f;
    static constexpr float winStrength = 0.8f;

    static void HitTaken();
    static void Won();
};

}  // namespace pb
