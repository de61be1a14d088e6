#pragma once
// app/CommandLine.h — the game's command-line options and their parsing (`--help` lists them).
#include "app/EntryScene.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pb {

// --tap METHOD@FRAME: at the start of that frame a finger taps the first button whose
// click calls METHOD (as the scripted player finds its buttons), lifting a frame later.
struct ScheduledTap {
    std::string method;
    int frame = 0;
};

struct Options {
    static constexpr float kDefaultStuckSeconds = 600;  // ten minutes

    bool headless = false;
    std::optional<int> frames;
    std::string scene = kStartScene;
    std::string dataDir;
    std::string assetsDir;
    std::optional<uint32_t> seed;
    bool autoplay = false;
    int levels = 1;
    std::string route = "menu";  // autoplay: "menu" or "city"
    std::string report;
    float stuckSeconds = kDefaultStuckSeconds;
    std::string screenshot;
    int width = 540;
    int height = 960;
    int orAutoplay = 0;  // levels the autopilot plays headless when no window opens (0: none)
    std::vector<ScheduledTap> taps;
};

// "Pause@300" -> {"Pause", 300}; nullopt for anything else (no '@', no name, a frame
// that is not a whole number of at least 1).
std::optional<ScheduledTap> ParseTap(const std::string& text);

// Fills `opt` from the command line. Gives the exit code when the program ends here: after
// `--help` (0) or on a bad command line (the parser's code, with its message printed).
std::optional<int> ParseCommandLine(int argc, char** argv, Options& opt);

}  // namespace pb
