/*
 * Asks the current GL context afresh on each call and caches nothing.
 */
#include "platform/render/gl/GlContextInfo.h"

#include <epoxy/gl.h>

namespace pb {
namespace {

std::string GlString(GLenum name) {
    const GLubyte* s = glGetString(name);
    // glGetString gives null on an error, which std::string cannot be built from.
    return s ? reinterpret_cast<const char*>(s) : "";
}

}  // namespace

std::string GlRendererName() { return GlString(GL_RENDERER); }

std::string GlVersionName() { return GlString(GL_VERSION); }

int GlFramebufferSamples() {
    // Stays 0 if the query fails.
    GLint got = 0;
    glGetIntegerv(GL_SAMPLES, &got);
    return got;
}

void GlFlush() { glFlush(); }

}  // namespace pb
