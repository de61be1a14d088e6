#pragma once
// How the window host opens its window.
#include <string>

namespace pb {

struct WindowSettings {
    std::string title = "Pillow Brawl";
    int width = 540;   // portrait, in window units
    int height = 960;
    bool resizable = true;
    // Draw with no display at all (the window system's offscreen driver and Mesa's software
    // renderer): screenshots and tests. Without it, a machine that has no display is an error
    // rather than an invisible window.
    bool offscreen = false;
    int msaaSamples = 4;  // 0 or 1: none; dropped when the driver cannot give it
    // Multisampling on a software rasteriser (Mesa's llvmpipe, softpipe) costs more than
    // the rest of the frame together; it is dropped there unless this asks for it.
    bool msaaOnSoftwareRenderer = false;
    bool vsync = true;    // ignored offscreen
};

}  // namespace pb
