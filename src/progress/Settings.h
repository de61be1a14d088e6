#pragma once
// The settings store: the player's switches (GameSettings) for the whole run, read from
// "Settings.json" in the private data folder and written back on every change. The file
// is handled like the save file (KeptFile: atomic writes, a backup, a file that cannot be
// used kept aside as "Settings.json.corrupt" and the defaults or the backup used instead).
//
// On disk: {"sound": true, "music": true, "vibration": true}, pretty-printed. A missing key
// reads as its default (on); a value that is not true or false is a bad value.
//
// Every change reaches the audio system at once: effects are heard at full volume while
// `sound` is on, music while `sound` and `music` are both on.
#include "progress/GameSettings.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pb {

class Settings {
public:
    struct Reading {
        GameSettings data;
        std::vector<std::string> problems;  // one per bad value, naming the key
    };

    static std::string Serialize(const GameSettings& s);
    // nullopt when `text` is not a JSON object. Never throws.
    static std::optional<Reading> Read(std::string_view text);

    // Reads the file in the data folder (or the defaults) and applies it; a file that was
    // not good as it stood is written again at once.
    static void Load();
    // The settings in use (the defaults until Load).
    static const GameSettings& Current() { return current; }
    // Changes one switch: applied at once and saved.
    static void SetSound(bool on);
    static void SetMusic(bool on);
    static void SetVibration(bool on);
    // Replaces them all: applied at once and saved.
    static void Set(const GameSettings& s);
    // Passes the switches to the running engine's audio system (nothing without one).
    static void Apply();

    static std::filesystem::path Path();

private:
    static void Write();
    static inline GameSettings current;
};

}  // namespace pb
