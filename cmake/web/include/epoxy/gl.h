// The GL ES 3.0 entry points the renderer takes from libepoxy on the desktop, in the web
// build: WebGL 2 through emscripten's GLES3 headers, and epoxy's two version queries.
#pragma once
#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>
#include <emscripten/html5_webgl.h>

// 30 (GL ES 3.0: a WebGL 2 context) while a context is current, else 0.
inline int epoxy_gl_version() { return emscripten_webgl_get_current_context() != 0 ? 30 : 0; }
inline bool epoxy_is_desktop_gl() { return false; }
