#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

namespace pb {

std::optional<int> ParseCommandLine(int argc, char** argv, Options& opt) {
    CLI::App app{"Pillow Brawl: a casual 3D pillow-fight game"};
    app.add_flag("--headless", opt.headless, "Run without a window, with a fixed frame delta, as fast as possible");
    app.add_option("--frames", opt.frames, "Stop after this many frames")->check(CLI::PositiveNumber);
    app.add_option("--scene", opt.scene, "Scene to start in (default: the start scene)");
    app.add_option("--data-dir", opt.dataDir,
                   "Private data folder (default: $XDG_DATA_HOME/pillowbrawl, else ~/.local/share/pillowbrawl)");
    app.add_option("--assets-dir", opt.assetsDir, "Folder with the game's assets (default: the source tree's assets/)");
    app.add_option("--seed", opt.seed, "Seed of the random numbers (the same seed and inputs give the same run)");
    app.add_flag("--autoplay", opt.autoplay, "A scripted player plays through touches until --levels fights are decided");
    app.add_option("--levels", opt.levels, "Autoplay: fights to play (default 1)")->check(CLI::PositiveNumber);
    app.add_option("--report", opt.report, "Autoplay: file that gets one JSON line per decided fight");
    app.add_option("--stuck-seconds", opt.stuckSeconds,
                   "Autoplay: a scene running longer than this many seconds is a stuck fight (default 600)")
        ->check(CLI::PositiveNumber);
    app.add_option("--screenshot", opt.screenshot,
                   "Draw offscreen (no display needed) and write the last frame to this PNG file");
    app.add_option("--width", opt.width, "Window width (default 540)")->check(CLI::Range(16, 8192));
    app.add_option("--height", opt.height, "Window height (default 960)")->check(CLI::Range(16, 8192));
    app.add_option("--or-autoplay", opt.orAutoplay,
                   "When no window can be opened, let the autopilot play this many fights headless instead "
                   "(in the data folder's autoplay/ subfolder unless --data-dir is given)")
        ->check(CLI::PositiveNumber);
    CLI11_PARSE(app, argc, argv);
    return std::nullopt;
}

}  // namespace pb
