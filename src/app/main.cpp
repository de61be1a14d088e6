// pillowbrawl: the game. In a window by default (the real frame delta, drawn with GL);
// `--headless` runs with no window at all: a fixed frame delta, as fast as the machine
// allows, no drawing. `--screenshot FILE` draws offscreen (no display needed) with the
// fixed frame delta and writes the last frame as a PNG. A machine with no display runs
// headless instead of opening a window nobody can see.
//
// With --autoplay a scripted player plays the game through the real input path (see
// autopilot/Autopilot.h) until it has played --levels fights, and the run's exit code says
// whether it went cleanly: a fight that never ends or an error in the log fails it.
//
// In a window the Escape key leaves a fight for the main menu and quits from the main menu
// (see app/EscapeKey.h).
#include "app/CommandLine.h"
#include "app/GameRun.h"
#include "app/LoggedErrors.h"
#include "app/RunSetup.h"
#include "platform/window/WindowHost.h"

#include <cstdint>
#include <memory>
#include <optional>

int main(int argc, char** argv) {
    using namespace pb;
    Options opt;
    if (const std::optional<int> code = ParseCommandLine(argc, argv, opt)) return *code;
    UseFolders(opt);
    const uint32_t seed = SeedRandom(opt);
    if (const std::optional<int> code = RefuseHeadlessScreenshot(opt)) return *code;

    // The window comes before the engine and goes after it: the GL back end lives inside
    // the engine and needs the window's context to the end.
    std::unique_ptr<WindowHost> window;
    if (const std::optional<int> code = OpenWindow(opt, window)) return *code;

    const LoggedErrors errors;  // from here on, every record at error level fails the run
    int exitCode = 0;
    {
        GameRun run(opt, seed, window.get());
        if (const std::optional<int> code = run.StartBackEnds()) return *code;
        if (const std::optional<int> code = run.CheckScene()) return *code;
        run.StartAutopilot();
        if (const std::optional<int> code = run.EnterScene()) return *code;
        run.PlayFrames();
        exitCode = run.Finish();
    }  // the engine ends here: errors of its last hooks count as well
    return errors.ExitCode(exitCode);
}
