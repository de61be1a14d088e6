#pragma once
// app/RunSetup.h — the steps of a run before its engine starts: the folders, the seed of the
// random numbers and the window. Each step that can end the run gives its exit code.
#include "app/CommandLine.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace pb {

class WindowHost;

// Points the data folder and the asset root where the options say (else their defaults).
void UseFolders(const Options& opt);

// Seeds the random numbers with --seed, else with the clock; gives the seed.
uint32_t SeedRandom(const Options& opt);

// A screenshot is a drawn frame, which a headless run never makes: asking for both ends the
// run with exit code 2.
std::optional<int> RefuseHeadlessScreenshot(const Options& opt);

// Opens the window unless the run is headless (offscreen for a screenshot). A run that finds
// no window goes on headless, and with --or-autoplay lets the autopilot play instead (on a
// save of its own unless --data-dir is given); a screenshot that cannot be drawn ends the run
// with exit code 3.
std::optional<int> OpenWindow(Options& opt, std::unique_ptr<WindowHost>& window);

}  // namespace pb
