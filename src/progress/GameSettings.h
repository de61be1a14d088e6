#pragma once
// The player's settings: three switches, all on for a new player. Kept in
// "Settings.json" beside the save file, never in it.
namespace pb {

struct GameSettings {
    bool sound = true;      // every sound; off silences the music too
    bool music = true;      // the music loops (heard only while sound is on)
    bool vibration = true;  // pulses on a hit taken and on a win, where the device has them

    bool operator==(const GameSettings&) const = default;
};

}  // namespace pb
