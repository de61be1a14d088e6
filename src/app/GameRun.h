#pragma once
// app/GameRun.h — one run of the game on its engine, in steps that main() takes in order:
// the back ends (with a window), the check of the scene, the autopilot, the entry scene,
// the frames, and the end with its summary. The window, when there is one, outlives the run.
#include "app/CommandLine.h"
#include "app/FrameClock.h"
#include "autopilot/Autopilot.h"
#include "platform/core/Engine.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace pb {

class UiOverlayPass;
class WindowHost;

class GameRun {
public:
    GameRun(const Options& options, uint32_t runSeed, WindowHost* host);
    ~GameRun();
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    // With a window: the screen takes the window's size, frames are drawn with GL (the
    // interface on top), and sound plays unless the run takes a screenshot (headless runs
    // and screenshots keep the silent back end). Exit code 3 when it cannot draw.
    std::optional<int> StartBackEnds();
    // Exit code 2, with an error in the log, when there is no scene of that name.
    std::optional<int> CheckScene() const;
    // With --autoplay: the scripted player that plays the fights.
    void StartAutopilot();
    // The scene named with --scene, entered the way the game enters it (see app/EntryScene.h).
    // Gives the exit code (1) when it could not be loaded: the log has said why, and there
    // is no game to play or to wait for.
    std::optional<int> EnterScene();
    // Runs frames until the engine quits, the frame limit is reached or the autopilot is done:
    // Frame() until it gives false, then EndFrames().
    void PlayFrames();
    // One frame; false (and no frame) once the run is over.
    bool Frame();
    // What the run owes after its last frame (a screenshot run's picture).
    void EndFrames();
    // Quits the engine and prints what the run did; gives the run's exit code.
    int Finish();

private:
    // How many frames: a screenshot takes --frames (default 1); the autopilot runs until its
    // fights are played (--frames, when given, bounds it too); a window runs until it is
    // closed; a plain headless run takes --frames (default 600).
    std::optional<int> FrameLimit() const;
    bool ReachedFrameLimit() const;
    void WriteScreenshot();
    // Prints the autopilot's summary; false when a fight got stuck, fewer fights were played
    // than asked for, or the report could not be written.
    bool PrintAutoplaySummary() const;
    void PrintRunSummary(const std::string& finalScene) const;
    // "pillowbrawl: sounds played: click 3, throw 12, ..." when no sound was heard.
    void PrintSoundsPlayed() const;
    // The --tap taps: lifts the finger of the last frame's tap and presses the one due.
    void TapsBeforeFrame(int frame);

    const Options& opt;
    const uint32_t seed;
    WindowHost* const window;
    const bool screenshot;
    std::unique_ptr<UiOverlayPass> ui;  // the interface; goes after the back end (in the engine)
    Engine engine;
    std::optional<Autopilot> pilot;
    FrameClock clock;
    bool clockStarted = false;
    int frames = 0;
    bool wroteScreenshot = false;
    bool tapping = false;
    int exitCode = 0;
};

}  // namespace pb
