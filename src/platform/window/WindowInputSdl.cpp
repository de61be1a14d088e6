// The desktop window's events (SDL) for WindowInput.
#include "platform/window/WindowInput.h"

#include "platform/input/InputInjector.h"
#include "platform/input/Screen.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace pb {

// Scancodes stand for places on the keyboard, not for printed letters, so WASD keeps its shape on
// other layouts. Letters and the digits 1 to 9 are mapped by their distance from the first one (D
// is A plus 3), which needs KeyCode to keep both runs unbroken and in the same order.
KeyCode WindowInput::KeyFor(int scancode) {
    const auto sc = static_cast<SDL_Scancode>(scancode);
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sc - SDL_SCANCODE_A));
    // The number row runs 1..9, 0.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (sc - SDL_SCANCODE_1));
    switch (sc) {
        case SDL_SCANCODE_0: return KeyCode::Alpha0;
        case SDL_SCANCODE_UP: return KeyCode::UpArrow;
        case SDL_SCANCODE_DOWN: return KeyCode::DownArrow;
        case SDL_SCANCODE_LEFT: return KeyCode::LeftArrow;
        case SDL_SCANCODE_RIGHT: return KeyCode::RightArrow;
        case SDL_SCANCODE_SPACE: return KeyCode::Space;
        case SDL_SCANCODE_RETURN: return KeyCode::Return;
        case SDL_SCANCODE_ESCAPE: return KeyCode::Escape;
        case SDL_SCANCODE_TAB: return KeyCode::Tab;
        case SDL_SCANCODE_BACKSPACE: return KeyCode::Backspace;
        case SDL_SCANCODE_LSHIFT: return KeyCode::LeftShift;
        case SDL_SCANCODE_RSHIFT: return KeyCode::RightShift;
        case SDL_SCANCODE_LCTRL: return KeyCode::LeftControl;
        case SDL_SCANCODE_RCTRL: return KeyCode::RightControl;
        case SDL_SCANCODE_LALT: return KeyCode::LeftAlt;
        case SDL_SCANCODE_RALT: return KeyCode::RightAlt;
        // Key returns at once on None, so an unmapped key has no effect.
        default: return KeyCode::None;
    }
}

void WindowInput::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return;  // made up from a touch
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            // SDL counts y down from the top and the Screen counts up from the bottom: at scale 2
            // and 1920 pixels high, window y 100 becomes 1920 - 200 = 1720.
            const Vector2 p{PixelX(static_cast<float>(e.button.x)), PixelY(static_cast<float>(e.button.y))};
            if (e.button.button == SDL_BUTTON_LEFT) {
                if (down)
                    FingerDown(kMouseSource, p);
                else
                    FingerUp(kMouseSource, p);
            } else if (e.button.button == SDL_BUTTON_RIGHT || e.button.button == SDL_BUTTON_MIDDLE) {
                const int button = e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
                if (down)
                    InputInjector::PressMouse(button, p);
                else
                    InputInjector::ReleaseMouse(button);
            }
            return;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;
            // With the left button up the mouse has no finger entry, so plain hovering ends in
            // FingerMove without reaching the engine.
            FingerMove(kMouseSource, {PixelX(static_cast<float>(e.motion.x)), PixelY(static_cast<float>(e.motion.y))});
            return;
        }
        // SDL gives touches as 0 to 1 from the top left, so they are multiplied by the pixel size
        // and not by the window scale: y 0.25 at 1920 pixels high becomes 1440. Device 1 with
        // finger 3 gives source 1048579.
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;  // made up from the mouse
            // Touch positions are fractions of the window.
            const Vector2 p{e.tfinger.x * static_cast<float>(pixelWidth_), (1.0f - e.tfinger.y) * static_cast<float>(pixelHeight_)};
            // One source id per touch device and finger.
            const int64_t source = (static_cast<int64_t>(e.tfinger.touchId) << 20) ^ static_cast<int64_t>(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN)
                FingerDown(source, p);
            else if (e.type == SDL_FINGERMOTION)
                FingerMove(source, p);
            else
                FingerUp(source, p);
            return;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Key already ignores a second press of a held key, but a pause clears the held keys.
            // Without this check, a key kept down across the pause would count as newly pressed at
            // its next repeat.
            if (e.key.repeat) return;
            Key(KeyFor(e.key.keysym.scancode), e.type == SDL_KEYDOWN);
            return;
        }
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED: {
                    // The event carries window units, so the scale from the last SetSurface turns
                    // them into pixels: 600 units at scale 2 give 1200. The size never drops below
                    // 1.
                    const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(e.window.data1) * scaleX_)));
                    const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(e.window.data2) * scaleY_)));
                    // Later events in the same batch are placed with these sizes, the height above
                    // all, since y is measured from it.
                    pixelWidth_ = w;
                    pixelHeight_ = h;
                    Screen::SetSize(w, h);
                    return;
                }
                case SDL_WINDOWEVENT_FOCUS_LOST: SetPaused(true); return;
                case SDL_WINDOWEVENT_FOCUS_GAINED: SetPaused(false); return;
                // Leaves only the inner switch and runs on into the quit case below.
                case SDL_WINDOWEVENT_CLOSE: break;
                default: return;
            }
            [[fallthrough]];
        case SDL_QUIT:
            // Closing the last window usually brings a close event and then SDL_QUIT; RequestQuit
            // acts on the first alone.
            RequestQuit();
            return;
        // Shares one paused flag with the focus events, so losing focus and then going to the
        // background pauses once, and the first of the two return events resumes.
        case SDL_APP_WILLENTERBACKGROUND: SetPaused(true); return;
        case SDL_APP_DIDENTERFOREGROUND: SetPaused(false); return;
        default: return;
    }
}

}  // namespace pb
