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
#include "platform/window/FrameLoop.h"
#include "platform/window/WindowHost.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

// Everything a run holds, in the order it is made and the reverse of its end. On the heap:
// in a browser it outlives main() (the page's animation frames run the game).
struct Game {
    pb::Options opt;
    std::unique_ptr<pb::WindowHost> window;  // before the engine and after it (GL context)
    std::optional<pb::LoggedErrors> errors;  // from the engine's start, every error fails the run
    std::optional<pb::GameRun> run;

    // The run's exit code, with the engine ended (errors of its last hooks count as well).
    int End() {
        const int code = run->Finish();
        run.reset();
        return errors->ExitCode(code);
    }
};

}  // namespace

int main(int argc, char** argv) {
    using namespace pb;
    auto game = std::make_unique<Game>();
    Options& opt = game->opt;
    if (const std::optional<int> code = ParseCommandLine(argc, argv, opt)) return *code;
    UseFolders(opt);
    const uint32_t seed = SeedRandom(opt);
    if (const std::optional<int> code = RefuseHeadlessScreenshot(opt)) return *code;

    // The window comes before the engine and goes after it: the GL back end lives inside
    // the engine and needs the window's context to the end.
    if (const std::optional<int> code = OpenWindow(opt, game->window)) return *code;

    game->errors.emplace();
    GameRun& run = game->run.emplace(opt, seed, game->window.get());
    if (const std::optional<int> code = run.StartBackEnds()) return *code;
    if (const std::optional<int> code = run.CheckScene()) return *code;
    run.StartAutopilot();
    if (const std::optional<int> code = run.EnterScene()) return *code;
    if (!game->window) {
        run.PlayFrames();
        return game->End();
    }
    // A window's frames come from its frame loop (a browser's animation frames).
    int exitCode = 0;
    Game* g = game.get();
    std::shared_ptr<Game> held(std::move(game));
    RunFrameLoop([g] { return g->run->Frame(); },
                 [held, &exitCode]() mutable {
                     held->run->EndFrames();
                     const int code = held->End();
                     held.reset();
                     if (FrameLoopOutlivesMain())
                         std::printf("pillowbrawl: the game has ended (exit code %d)\n", code);
                     else
                         exitCode = code;
                 });
    return exitCode;
}
