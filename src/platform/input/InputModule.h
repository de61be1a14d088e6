#pragma once
// The input devices' state for the current frame, and the queue of device events that
// leads to it. Device back ends and tests (InputInjector) queue events; at the start of
// the next frame (EarlyUpdate) the queue is applied in order, so that phases follow the
// real order of events: a finger is Began in the frame it lands, Stationary or Moved in
// the frames after, Ended in the frame it lifts and gone in the frame after that.
//
// At most one change of state per finger, mouse and key is applied in one frame: a
// lift queued together with its press lands in the next frame, a move after a press
// waits a frame, so every press gets a frame of its own. Events that have to wait stay
// queued, in order, for the next frame. Moves of one finger within a frame add up.
//
// The first finger that lands while no finger drives it becomes the primary pointer
// (mouse button 0) until it lifts; a real mouse drives the same pointer.
//
// After polling, the registered listeners (the UI's pointer routing) see the new state.
#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/input/KeyCode.h"
#include "platform/input/Touch.h"

#include <array>
#include <bitset>
#include <vector>

namespace pb {

class InputListener;

class InputModule final : public EngineModule {
public:
    static constexpr int kMouseButtons = 3;

    // Device state fed by mouse events only (not by fingers); the UI routes it as its own
    // pointer, so a finger that drives the primary pointer is never delivered twice.
    struct MouseDevice {
        std::array<bool, kMouseButtons> held{};
        std::array<bool, kMouseButtons> down{};  // pressed this frame
        std::array<bool, kMouseButtons> up{};    // released this frame
        Vector2 position{};
        Vector2 delta{};                         // movement this frame
    };

    // The running engine's input module (one of its services: see EngineServices).
    static InputModule& Get();
    // The module if it exists; queries answer "no input" without one.
    static InputModule* TryGet();

    // Queued device events; applied at the start of the next frame.
    void QueueFingerDown(int finger, Vector2 position);
    void QueueFingerMove(int finger, Vector2 position);
    void QueueFingerUp(int finger);
    void QueueFingerCancel(int finger);
    void QueueCancelAllFingers();
    void QueueMouseDown(int button, Vector2 position);
    void QueueMouseMove(Vector2 position);
    void QueueMouseUp(int button);
    void QueueKeyDown(KeyCode key);
    void QueueKeyUp(KeyCode key);
    int PendingCount() const { return static_cast<int>(queue_.size()); }

    // State of the current frame.
    const std::vector<Touch>& touches() const { return touches_; }
    bool PointerButton(int button) const;
    bool PointerButtonDown(int button) const;
    bool PointerButtonUp(int button) const;
    Vector2 PointerPosition() const;
    const MouseDevice& mouse() const { return mouse_; }
    bool Key(KeyCode k) const;
    bool KeyDown(KeyCode k) const;
    bool KeyUp(KeyCode k) const;
    bool AnyKey() const { return keyHeld_.any(); }

    void AddListener(InputListener& l);
    void RemoveListener(InputListener& l);

    void EarlyUpdate() override;

private:
    enum class Kind { FingerDown, FingerMove, FingerUp, FingerCancel, CancelAll, MouseDown, MouseMove, MouseUp, KeyDown, KeyUp };
    struct Pending {
        Kind kind;
        int id;  // finger, mouse button or key
        Vector2 position;
    };
    // Events of one source keep their order: once one waits, the later ones wait too.
    struct Source {
        int group;  // 0 finger, 1 mouse, 2 key
        int id;
        bool operator==(const Source&) const = default;
    };

    void Poll();
    void Retire();
    // False when the event has to wait for the next frame.
    bool Apply(const Pending& e);
    void ApplyOrDefer(const Pending& e);
    Touch* FindTouch(int finger);
    static Source SourceOf(const Pending& e);
    static size_t KeyIndex(KeyCode k);

    std::vector<Pending> queue_;
    std::vector<Pending> deferred_;
    std::vector<Source> blocked_;

    std::vector<Touch> touches_;
    int primaryFinger_ = -1;  // finger driving pointer button 0, or -1

    MouseDevice mouse_;
    bool mouseMovedWhileHeld_ = false;
    bool mouseEvents_ = false;  // a mouse press or move was applied this frame
    Vector2 pointerPosition_{};

    std::array<bool, kMouseButtons> pointerHeld_{};
    std::array<bool, kMouseButtons> pointerDown_{};
    std::array<bool, kMouseButtons> pointerUp_{};

    static constexpr size_t kKeys = static_cast<size_t>(KeyCode::Count);
    std::bitset<kKeys> keyHeld_, keyDown_, keyUp_;

    std::vector<InputListener*> listeners_;
};

}  // namespace pb
