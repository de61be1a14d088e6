#include "platform/window/WindowHost.h"

#include "platform/input/Screen.h"
#include "platform/render/gl/GlContextInfo.h"

#include <SDL.h>

#include <cstring>

namespace pb {
namespace {

void SetContextAttributes(int samples) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 1 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 1 ? samples : 0);
}

}  // namespace

std::unique_ptr<WindowHost> WindowHost::Create(const WindowSettings& settings, std::string& error) {
    if (settings.offscreen) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    // WindowInput turns the mouse into a finger itself: the window system must not make up
    // touches from the mouse, nor mouse clicks from touches.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<WindowHost> host(new WindowHost());
    const char* driver = SDL_GetCurrentVideoDriver();
    host->driver_ = driver ? driver : "";
    host->offscreen_ = host->driver_ == "offscreen";
    // With no display the window system falls back to its offscreen driver by itself; a
    // window that nobody can see is no window.
    if (!settings.offscreen && (host->driver_ == "offscreen" || host->driver_ == "dummy")) {
        error = "no display (the window system found only its '" + host->driver_ + "' driver)";
        return nullptr;
    }
    // The GL library is loaded once and held until the host ends. Left to SDL, every closed
    // GL window unloads it, so the window opened again without multisampling on a software
    // renderer (below) would load the whole driver a second time.
    if (SDL_GL_LoadLibrary(nullptr) != 0) {
        error = std::string("no GL library: ") + SDL_GetError();
        return nullptr;
    }
    host->glLoaded_ = true;

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    int samples = settings.msaaSamples > 1 ? settings.msaaSamples : 0;
    auto close = [&host] {
        if (host->context_) SDL_GL_DeleteContext(host->context_);
        if (host->window_) SDL_DestroyWindow(host->window_);
        host->context_ = nullptr;
        host->window_ = nullptr;
    };
    auto open = [&](int wanted) {
        SetContextAttributes(wanted);
        host->window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                         settings.width, settings.height, flags);
        if (host->window_) host->context_ = SDL_GL_CreateContext(host->window_);
        if (!host->context_) close();
        return host->context_ != nullptr;
    };
    // Try without multisampling before giving up.
    if (!open(samples) && samples > 0) {
        samples = 0;
        open(0);
    }
    if (!host->window_ || !host->context_) {
        error = std::string("no GL ES 3.0 window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(host->window_, host->context_);
    if (samples > 0 && !settings.msaaOnSoftwareRenderer && IsSoftwareRenderer(GlRendererName())) {
        close();
        if (!open(0)) {
            error = std::string("no GL ES 3.0 window: ") + SDL_GetError();
            return nullptr;
        }
        SDL_GL_MakeCurrent(host->window_, host->context_);
    }
    SDL_GL_SetSwapInterval(settings.vsync && !settings.offscreen ? 1 : 0);
    host->renderer_ = GlRendererName();
    host->version_ = GlVersionName();
    host->samples_ = GlFramebufferSamples();
    host->UpdateSurface();
    return host;
}

WindowHost::~WindowHost() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (glLoaded_) SDL_GL_UnloadLibrary();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(0) == 0) SDL_Quit();
}

void WindowHost::UpdateSurface() {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GL_GetDrawableSize(window_, &pixelWidth_, &pixelHeight_);
    if (pixelWidth_ <= 0 || pixelHeight_ <= 0) {
        pixelWidth_ = ww;
        pixelHeight_ = wh;
    }
    input_.SetSurface(ww, wh, pixelWidth_, pixelHeight_);
}

void WindowHost::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        input_.Handle(e);
        if (e.type == SDL_WINDOWEVENT &&
            (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)) {
            // The drawing size as the driver has it now (WindowInput set the Screen from the
            // event; the driver's numbers win where they differ).
            UpdateSurface();
            ApplyScreenSize();
        }
    }
}

void WindowHost::Present() {
    SDL_GL_SwapWindow(window_);
    // The offscreen driver draws into a surface that a swap does not flush: without a flush
    // the software renderer keeps every frame's queued drawing (about a megabyte a frame).
    if (offscreen_) GlFlush();
}

}  // namespace pb
