#pragma once
// A real window for the tests that draw or take window system events: the window system's
// offscreen driver with Mesa's software renderer, whatever display the machine has.
#include "platform/window/WindowHost.h"

#include <memory>
#include <string>

namespace pb::test {

// A window of width x height window units, its drawing size applied to the running
// engine's Screen; nullptr with the reason in `why` when no GL context can be made here.
// Multisampling is asked for with `msaaSamples` (the host drops it on software renderers).
std::unique_ptr<WindowHost> OpenOffscreenWindow(int width, int height, std::string& why, int msaaSamples = 4);

}  // namespace pb::test
