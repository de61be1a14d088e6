/*
 * Fills in offscreen window settings and lets WindowHost create the window.
 */
#include "support/OffscreenWindow.h"

#include "platform/window/WindowSettings.h"

namespace pb::test {

std::unique_ptr<WindowHost> OpenOffscreenWindow(int width, int height, std::string& why, int msaaSamples) {
    WindowSettings ws;
    ws.width = width;
    ws.height = height;
    ws.offscreen = true;
    ws.msaaSamples = msaaSamples;
    std::unique_ptr<WindowHost> window = WindowHost::Create(ws, why);
    // Skipped when creation failed; the null pointer then goes straight to the caller.
    if (window) window->ApplyScreenSize();
    return window;
}

}  // namespace pb::test
