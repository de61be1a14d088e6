#pragma once
// The game's window: an SDL2 window with a GL ES 3.0 context (depth buffer, multisampling
// when the driver gives it), current on the calling thread for the host's life. The host
// feeds the window's events to the engine through WindowInput.
//
// Create the host before the Engine and destroy it after: the GL back end and every GL
// object need the context while they exist.
#include "platform/window/WindowInput.h"
#include "platform/window/WindowSettings.h"

#include <memory>
#include <string>
#include <string_view>

struct SDL_Window;

namespace pb {

class WindowHost {
public:
    // The window, or nullptr with the reason in `error` (no display, no GL ES 3.0, ...).
    static std::unique_ptr<WindowHost> Create(const WindowSettings& settings, std::string& error);
    ~WindowHost();
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    // Drawing size in pixels (the Screen's size).
    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    int msaaSamples() const { return samples_; }
    // Whether a GL_RENDERER string names a software rasteriser.
    static bool IsSoftwareRenderer(std::string_view glRenderer);
    // The window system's driver ("x11", "wayland", "offscreen", ...) and the GL renderer.
    const std::string& videoDriver() const { return driver_; }
    const std::string& glRenderer() const { return renderer_; }
    const std::string& glVersion() const { return version_; }

    // Sets the running engine's Screen to the drawing size.
    void ApplyScreenSize();
    // Hands every waiting window event to the engine (see WindowInput). Needs a running Engine.
    void PumpEvents();
    // Shows the frame that was drawn.
    void Present();

    WindowInput& input() { return input_; }

private:
    WindowHost() = default;
    void UpdateSurface();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int pixelWidth_ = 0, pixelHeight_ = 0;
    int samples_ = 0;
    bool offscreen_ = false;  // the window system's offscreen driver (no real swap)
    bool glLoaded_ = false;   // holds the GL library (SDL_GL_LoadLibrary) until the host ends
    std::string driver_, renderer_, version_;
    WindowInput input_;
};

}  // namespace pb
