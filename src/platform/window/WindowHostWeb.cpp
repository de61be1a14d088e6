// The game's window in a browser: the page's canvas (#canvas) with a WebGL 2 context,
// which is GL ES 3.0 for the renderer. The canvas fills the page; its drawing size is its
// size on the page times the device pixel ratio, so a phone's screen is drawn at its own
// resolution. Touches, the mouse and keys come from the page's events, queued and handed
// to the engine in PumpEvents like the desktop window's; the page going hidden (the phone
// switching apps, another tab) pauses the game at once, so it saves before the browser
// may freeze or drop the page.
#include "platform/window/WindowHost.h"

#include "platform/input/Screen.h"
#include "platform/render/gl/GlContextInfo.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

namespace pb {
namespace {

constexpr const char* kCanvas = "#canvas";

enum class EventKind { Down, Move, Up, KeyDown, KeyUp };
struct PageEvent {
    EventKind kind;
    int64_t source = 0;
    float x = 0, y = 0;
    KeyCode key = KeyCode::None;
};

// The page's events since the last frame (one window host at a time).
std::vector<PageEvent> pending;
bool resized = false;
WindowInput* visibilityInput = nullptr;

// The unmasked renderer name where the browser gives it (WebGL otherwise names itself).
EM_JS(char*, pb_web_gl_renderer, (), {
    var gl = GLctx;
    var name = gl ? gl.getParameter(gl.RENDERER) : "";
    var info = gl ? gl.getExtension("WEBGL_debug_renderer_info") : null;
    if (info) name = gl.getParameter(info.UNMASKED_RENDERER_WEBGL) || name;
    return stringToNewUTF8(name);
});

// A fresh canvas in place of the old one (a canvas keeps the first context's attributes).
EM_JS(void, pb_web_replace_canvas, (), {
    var old = document.querySelector("#canvas");
    if (!old) return;
    var fresh = old.cloneNode(false);
    old.parentNode.replaceChild(fresh, old);
    Module.canvas = fresh;
});

KeyCode KeyForCode(std::string_view code) {
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (code[3] - 'A'));
    if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '1' && code[5] <= '9')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (code[5] - '1'));
    struct Named {
        std::string_view code;
        KeyCode key;
    };
    // Escape stays the browser's (it leaves full screen); the game has no quitting in a page.
    static constexpr Named kNamed[] = {
        {"Digit0", KeyCode::Alpha0},        {"ArrowUp", KeyCode::UpArrow},
        {"ArrowDown", KeyCode::DownArrow},  {"ArrowLeft", KeyCode::LeftArrow},
        {"ArrowRight", KeyCode::RightArrow}, {"Space", KeyCode::Space},
        {"Enter", KeyCode::Return},         {"Tab", KeyCode::Tab},
        {"Backspace", KeyCode::Backspace},  {"ShiftLeft", KeyCode::LeftShift},
        {"ShiftRight", KeyCode::RightShift}, {"ControlLeft", KeyCode::LeftControl},
        {"ControlRight", KeyCode::RightControl}, {"AltLeft", KeyCode::LeftAlt},
        {"AltRight", KeyCode::RightAlt},
    };
    for (const Named& n : kNamed)
        if (n.code == code) return n.key;
    return KeyCode::None;
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void*) {
    const EventKind kind = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? EventKind::Down
                           : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? EventKind::Move
                                                                : EventKind::Up;
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        pending.push_back({kind, static_cast<int64_t>(t.identifier), static_cast<float>(t.targetX),
                           static_cast<float>(t.targetY), KeyCode::None});
    }
    return EM_TRUE;  // no scrolling, zooming or made-up mouse events
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void*) {
    if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
    const EventKind kind = type == EMSCRIPTEN_EVENT_MOUSEDOWN   ? EventKind::Down
                           : type == EMSCRIPTEN_EVENT_MOUSEMOVE ? EventKind::Move
                                                                : EventKind::Up;
    pending.push_back({kind, WindowInput::kMouseSource, static_cast<float>(e->targetX), static_cast<float>(e->targetY),
                       KeyCode::None});
    return EM_TRUE;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void*) {
    const KeyCode key = KeyForCode(e->code);
    if (key == KeyCode::None) return EM_FALSE;
    if (!e->repeat)
        pending.push_back({type == EMSCRIPTEN_EVENT_KEYDOWN ? EventKind::KeyDown : EventKind::KeyUp, 0, 0, 0, key});
    return EM_TRUE;
}

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void*) {
    resized = true;
    return EM_FALSE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    if (!visibilityInput) return EM_FALSE;
    // At once rather than at the next frame: a hidden page gets no more frames, and may be
    // dropped without another word. Pausing saves.
    visibilityInput->SetPaused(e->hidden != 0);
    if (!e->hidden) pending.clear();  // nothing held from before the pause goes on
    return EM_FALSE;
}

// The canvas's size on the page and in drawing pixels.
void CanvasSize(int& cssWidth, int& cssHeight, int& pixelWidth, int& pixelHeight) {
    double w = 0, h = 0;
    emscripten_get_element_css_size(kCanvas, &w, &h);
    const double ratio = emscripten_get_device_pixel_ratio();
    cssWidth = std::max(1, static_cast<int>(std::lround(w)));
    cssHeight = std::max(1, static_cast<int>(std::lround(h)));
    pixelWidth = std::max(1, static_cast<int>(std::lround(w * ratio)));
    pixelHeight = std::max(1, static_cast<int>(std::lround(h * ratio)));
}

EMSCRIPTEN_WEBGL_CONTEXT_HANDLE OpenContext(int samples) {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_TRUE;
    attrs.stencil = EM_FALSE;
    attrs.antialias = samples > 1 ? EM_TRUE : EM_FALSE;
    attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_DEFAULT;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attrs);
    if (context > 0) emscripten_webgl_make_context_current(context);
    return context;
}

}  // namespace

std::unique_ptr<WindowHost> WindowHost::Create(const WindowSettings& settings, std::string& error) {
    std::unique_ptr<WindowHost> host(new WindowHost());
    host->driver_ = "browser";
    int cssW = 0, cssH = 0, pixelW = 0, pixelH = 0;
    CanvasSize(cssW, cssH, pixelW, pixelH);
    emscripten_set_canvas_element_size(kCanvas, pixelW, pixelH);
    const int samples = settings.msaaSamples > 1 ? settings.msaaSamples : 0;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = OpenContext(samples);
    if (context <= 0) {
        error = "no WebGL 2 in this browser";
        return nullptr;
    }
    char* renderer = pb_web_gl_renderer();
    host->renderer_ = renderer;
    std::free(renderer);
    if (samples > 0 && !settings.msaaOnSoftwareRenderer && IsSoftwareRenderer(host->renderer_)) {
        emscripten_webgl_destroy_context(context);
        pb_web_replace_canvas();
        emscripten_set_canvas_element_size(kCanvas, pixelW, pixelH);
        context = OpenContext(0);
        if (context <= 0) {
            error = "no WebGL 2 in this browser";
            return nullptr;
        }
    }
    host->context_ = reinterpret_cast<void*>(static_cast<intptr_t>(context));
    host->version_ = GlVersionName();
    host->samples_ = GlFramebufferSamples();
    host->pixelWidth_ = pixelW;
    host->pixelHeight_ = pixelH;
    host->input_.SetSurface(cssW, cssH, pixelW, pixelH);

    pending.clear();
    resized = false;
    visibilityInput = &host->input_;
    emscripten_set_touchstart_callback(kCanvas, nullptr, EM_FALSE, &OnTouch);
    emscripten_set_touchmove_callback(kCanvas, nullptr, EM_FALSE, &OnTouch);
    emscripten_set_touchend_callback(kCanvas, nullptr, EM_FALSE, &OnTouch);
    emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_FALSE, &OnTouch);
    emscripten_set_mousedown_callback(kCanvas, nullptr, EM_FALSE, &OnMouse);
    emscripten_set_mousemove_callback(kCanvas, nullptr, EM_FALSE, &OnMouse);
    emscripten_set_mouseup_callback(kCanvas, nullptr, EM_FALSE, &OnMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, &OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, &OnKey);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, &OnResize);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, &OnVisibility);
    return host;
}

WindowHost::~WindowHost() {
    emscripten_html5_remove_all_event_listeners();
    visibilityInput = nullptr;
    pending.clear();
    const auto context = static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(reinterpret_cast<intptr_t>(context_));
    if (context > 0) emscripten_webgl_destroy_context(context);
}

void WindowHost::UpdateSurface() {
    int cssW = 0, cssH = 0;
    CanvasSize(cssW, cssH, pixelWidth_, pixelHeight_);
    emscripten_set_canvas_element_size(kCanvas, pixelWidth_, pixelHeight_);
    input_.SetSurface(cssW, cssH, pixelWidth_, pixelHeight_);
}

void WindowHost::PumpEvents() {
    if (resized) {
        resized = false;
        UpdateSurface();
        ApplyScreenSize();
    }
    std::vector<PageEvent> events;
    events.swap(pending);
    for (const PageEvent& e : events) {
        switch (e.kind) {
            case EventKind::Down: input_.PointerDown(e.source, e.x, e.y); break;
            case EventKind::Move: input_.PointerMove(e.source, e.x, e.y); break;
            case EventKind::Up: input_.PointerUp(e.source, e.x, e.y); break;
            case EventKind::KeyDown: input_.Key(e.key, true); break;
            case EventKind::KeyUp: input_.Key(e.key, false); break;
        }
    }
}

// The browser shows the frame when the animation frame returns.
void WindowHost::Present() {}

}  // namespace pb
