/*
 * Tracks which fingers and keys are down and passes only real changes on to InputInjector. A
 * source gets an entry at its press, is found by it for moves and loses it at its lift, so a move
 * or lift without a press does nothing. Pausing empties both records, and what is released after
 * that is ignored.
 */
#include "platform/window/WindowInput.h"

#include "platform/core/Engine.h"
#include "platform/input/InputInjector.h"

#include <algorithm>

namespace pb {

void WindowInput::SetSurface(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight) {
    pixelWidth_ = std::max(1, pixelWidth);
    pixelHeight_ = std::max(1, pixelHeight);
    // A window 540 units wide drawn at 1080 pixels gives 2; a width of zero falls back to 1
    // instead of dividing by it.
    scaleX_ = windowWidth > 0 ? static_cast<float>(pixelWidth_) / static_cast<float>(windowWidth) : 1.0f;
    scaleY_ = windowHeight > 0 ? static_cast<float>(pixelHeight_) / static_cast<float>(windowHeight) : 1.0f;
}

WindowInput::Finger* WindowInput::FindFinger(int64_t source) {
    for (Finger& f : fingers_)
        if (f.source == source) return &f;
    return nullptr;
}

void WindowInput::FingerDown(int64_t source, Vector2 p) {
    if (FindFinger(source)) return;
    // Takes the lowest free id: with 0 and 2 down, the next finger gets 1.
    int id = 0;
    while (std::any_of(fingers_.begin(), fingers_.end(), [id](const Finger& f) { return f.id == id; })) ++id;
    fingers_.push_back({source, id, p});
    InputInjector::Press(id, p);
}

void WindowInput::FingerMove(int64_t source, Vector2 p) {
    Finger* f = FindFinger(source);
    if (!f || (f->last.x == p.x && f->last.y == p.y)) return;
    f->last = p;
    InputInjector::Move(f->id, p);
}

void WindowInput::FingerUp(int64_t source, Vector2 p) {
    // Release takes no position, so the place of the lift has to go out as a move first.
    FingerMove(source, p);
    Finger* f = FindFinger(source);
    if (!f) return;
    InputInjector::Release(f->id);
    fingers_.erase(fingers_.begin() + (f - fingers_.data()));
}

void WindowInput::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (paused) {
        // The lifts and key releases happen while the window cannot see them.
        if (!fingers_.empty()) InputInjector::CancelAll();
        fingers_.clear();
        for (size_t k = 0; k < keysHeld_.size(); ++k)
            if (keysHeld_[k]) InputInjector::ReleaseKey(static_cast<KeyCode>(k));
        // Cleared only after the loop has read it; the real key-up that may come later then finds
        // no held key and is dropped.
        keysHeld_.reset();
    }
    Engine::Get().Pause(paused);
}

void WindowInput::Key(KeyCode k, bool down) {
    if (k == KeyCode::None) return;
    const size_t i = static_cast<size_t>(k);
    if (down && !keysHeld_[i]) {
        keysHeld_[i] = true;
        InputInjector::PressKey(k);
    } else if (!down && keysHeld_[i]) {
        keysHeld_[i] = false;
        InputInjector::ReleaseKey(k);
    }
}

void WindowInput::RequestQuit() {
    if (quitRequested_) return;
    quitRequested_ = true;
    Engine::Get().Quit();
}

}  // namespace pb
