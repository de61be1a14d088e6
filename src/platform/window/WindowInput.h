#pragma once
// Turns the window's device events into the engine's input, pause and quit calls:
//   - the left mouse button is one finger (press, drag, lift), so touch-only controls work
//     with a mouse; the right and middle buttons are mouse buttons 1 and 2;
//   - real touches are fingers of their own (the mouse's finger and theirs never share an id);
//     events that the window system makes up from the other device are ignored, so nothing
//     arrives twice;
//   - keys (arrows, WASD and the rest of KeyCode) go in as key presses, without auto-repeat;
//   - focus lost (or the app sent to the background) pauses the engine once, with held
//     fingers cancelled and held keys released; focus back resumes it once;
//   - a resize sets the Screen to the new drawing size;
//   - closing the window runs the engine's quit hooks.
// Positions are turned into the Screen's pixels (origin bottom left). Needs a running Engine.
#include "platform/core/Math.h"
#include "platform/input/KeyCode.h"

#include <bitset>
#include <cstdint>
#include <vector>

union SDL_Event;

namespace pb {

class WindowInput {
public:
    // The window's size in its own units and the drawing size in pixels (they differ on
    // high-density screens).
    void SetSurface(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);

    // One SDL event (the desktop window).
    void Handle(const SDL_Event& e);

    // The same steps for a window system that hands its events over one by one (the
    // browser's page). Positions are in the window's units, origin top left.
    // A pointer or touch `source` is one finger from press to lift (kMouseSource: the mouse).
    static constexpr int64_t kMouseSource = INT64_MIN;
    void PointerDown(int64_t source, float windowX, float windowY) { FingerDown(source, Pixel(windowX, windowY)); }
    void PointerMove(int64_t source, float windowX, float windowY) { FingerMove(source, Pixel(windowX, windowY)); }
    void PointerUp(int64_t source, float windowX, float windowY) { FingerUp(source, Pixel(windowX, windowY)); }
    // A key going down or up (repeats of a held key are ignored).
    void Key(KeyCode key, bool down);
    // The page hidden (another app, another tab) or shown again.
    void SetPaused(bool paused);
    // The window was closed: the engine's quit hooks run once.
    void RequestQuit();

    bool paused() const { return paused_; }
    bool quitRequested() const { return quitRequested_; }
    // Fingers down now (the mouse's included).
    int fingersDown() const { return static_cast<int>(fingers_.size()); }

    // The engine key for a window system scancode (KeyCode::None when the engine has none).
    static KeyCode KeyFor(int scancode);

private:
    // A finger: the source's id (kMouseSource for the mouse) and the engine's finger id.
    struct Finger {
        int64_t source;
        int id;
        Vector2 last;  // the last position handed on
    };
    void FingerDown(int64_t source, Vector2 p);
    // Hands on a move only when the finger is somewhere new (a move with no distance
    // would hold back the lift by a frame).
    void FingerMove(int64_t source, Vector2 p);
    void FingerUp(int64_t source, Vector2 p);
    Finger* FindFinger(int64_t source);
    Vector2 Pixel(float windowX, float windowY) const { return {PixelX(windowX), PixelY(windowY)}; }
    float PixelX(float windowX) const { return windowX * scaleX_; }
    float PixelY(float windowY) const { return static_cast<float>(pixelHeight_) - windowY * scaleY_; }

    std::vector<Finger> fingers_;
    std::bitset<static_cast<size_t>(KeyCode::Count)> keysHeld_;
    int pixelWidth_ = 1, pixelHeight_ = 1;
    float scaleX_ = 1, scaleY_ = 1;
    bool paused_ = false;
    bool quitRequested_ = false;
};

}  // namespace pb
