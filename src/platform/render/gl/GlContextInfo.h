#pragma once
// What the current GL context is: the driver's renderer and version strings and the
// samples of its default framebuffer; and a flush of its queued commands. Every call
// needs a current context.
#include <string>

namespace pb {

std::string GlRendererName();
std::string GlVersionName();
int GlFramebufferSamples();
void GlFlush();

}  // namespace pb
