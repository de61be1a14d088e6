/*
 * Holds the parts of the host that make no window system call, so the desktop and browser versions
 * can share them.
 */
#include "platform/window/WindowHost.h"

#include "platform/input/Screen.h"

namespace pb {

bool WindowHost::IsSoftwareRenderer(std::string_view glRenderer) {
    for (std::string_view name : {"llvmpipe", "softpipe", "swrast", "SwiftShader"})
        if (glRenderer.find(name) != std::string_view::npos) return true;
    return false;
}

void WindowHost::ApplyScreenSize() { Screen::SetSize(pixelWidth_, pixelHeight_); }

}  // namespace pb
