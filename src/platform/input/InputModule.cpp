/*
 * Turns queued device events into one frame's touch, mouse and key state. Queue calls check ids
 * and append; EarlyUpdate then runs Poll, which retires last frame's edges, replays the queue and
 * derives the pointer buttons, and calls the listeners last so they see the finished state. Apply
 * refuses an event whose device has already changed this frame, and ApplyOrDefer carries it over
 * with the later events of its source. A held finger's down, move, move, up queued together thus
 * play out as Began, Moved with both moves summed, then Ended, over three frames.
 */
#include "platform/input/InputModule.h"

#include "platform/core/Log.h"
#include "platform/input/InputListener.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

namespace pb {
namespace {
bool Ends(TouchPhase p) { return p == TouchPhase::Ended || p == TouchPhase::Canceled; }
}  // namespace

InputModule* InputModule::TryGet() { return Engine::FindModule<InputModule>(); }

InputModule& InputModule::Get() { return Engine::RequireModule<InputModule>("InputModule"); }

// ---------------------------------------------------------------------------- queueing

static void CheckFinger(int finger) {
    // Negative ids must stay out, because primaryFinger_ uses -1 to mean that no finger drives the
    // pointer.
    if (finger < 0) throw std::invalid_argument("finger ids start at 0 (got " + std::to_string(finger) + ")");
}
// Checking when the event is queued lets Apply index the mouse arrays with the id unchecked.
static void CheckButton(int button) {
    if (button < 0 || button >= InputModule::kMouseButtons)
        throw std::invalid_argument("mouse button out of range 0..2 (got " + std::to_string(button) + ")");
}

void InputModule::QueueFingerDown(int finger, Vector2 position) {
    CheckFinger(finger);
    queue_.push_back({Kind::FingerDown, finger, position});
}
void InputModule::QueueFingerMove(int finger, Vector2 position) {
    CheckFinger(finger);
    queue_.push_back({Kind::FingerMove, finger, position});
}
// A lift carries no position, so the touch ends where its last applied press or move left it.
void InputModule::QueueFingerUp(int finger) {
    CheckFinger(finger);
    queue_.push_back({Kind::FingerUp, finger, {}});
}
void InputModule::QueueFingerCancel(int finger) {
    CheckFinger(finger);
    queue_.push_back({Kind::FingerCancel, finger, {}});
}
// The id is unused. Which fingers are canceled is decided when the event is replayed, not here.
void InputModule::QueueCancelAllFingers() { queue_.push_back({Kind::CancelAll, 0, {}}); }
void InputModule::QueueMouseDown(int button, Vector2 position) {
    CheckButton(button);
    queue_.push_back({Kind::MouseDown, button, position});
}
void InputModule::QueueMouseMove(Vector2 position) { queue_.push_back({Kind::MouseMove, 0, position}); }
void InputModule::QueueMouseUp(int button) {
    CheckButton(button);
    queue_.push_back({Kind::MouseUp, button, {}});
}
void InputModule::QueueKeyDown(KeyCode key) { queue_.push_back({Kind::KeyDown, static_cast<int>(KeyIndex(key)), {}}); }
void InputModule::QueueKeyUp(KeyCode key) { queue_.push_back({Kind::KeyUp, static_cast<int>(KeyIndex(key)), {}}); }

// Rejects None and anything from Count up; a negative value becomes huge in the cast and fails the
// same test. Apply relies on this to index the key bitsets.
size_t InputModule::KeyIndex(KeyCode k) {
    auto i = static_cast<size_t>(k);
    if (k == KeyCode::None || i >= kKeys) throw std::invalid_argument("not a key");
    return i;
}

// ---------------------------------------------------------------------------- queries

bool InputModule::PointerButton(int button) const {
    return button >= 0 && button < kMouseButtons && pointerHeld_[static_cast<size_t>(button)];
}
bool InputModule::PointerButtonDown(int button) const {
    return button >= 0 && button < kMouseButtons && pointerDown_[static_cast<size_t>(button)];
}
bool InputModule::PointerButtonUp(int button) const {
    return button >= 0 && button < kMouseButtons && pointerUp_[static_cast<size_t>(button)];
}

Vector2 InputModule::PointerPosition() const { return pointerPosition_; }

// Unlike queueing, a query with a bad code answers false instead of throwing. None passes the
// range test, but its bit stays clear because KeyIndex refuses to queue it.
bool InputModule::Key(KeyCode k) const {
    auto i = static_cast<size_t>(k);
    return i < kKeys && keyHeld_[i];
}
bool InputModule::KeyDown(KeyCode k) const {
    auto i = static_cast<size_t>(k);
    return i < kKeys && keyDown_[i];
}
bool InputModule::KeyUp(KeyCode k) const {
    auto i = static_cast<size_t>(k);
    return i < kKeys && keyUp_[i];
}

// Adding a listener twice keeps one entry, so it is called once per frame. Only the pointer is
// stored: the listener must be removed before it is destroyed.
void InputModule::AddListener(InputListener& l) {
    if (std::find(listeners_.begin(), listeners_.end(), &l) == listeners_.end()) listeners_.push_back(&l);
}
void InputModule::RemoveListener(InputListener& l) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), &l), listeners_.end());
}

// ---------------------------------------------------------------------------- the frame

void InputModule::EarlyUpdate() {
    Poll();
    // Indexing with a fresh size check keeps the loop valid if a callback adds a listener and the
    // vector reallocates.
    for (size_t i = 0; i < listeners_.size(); ++i) listeners_[i]->AfterInputPoll();
}

// Must run before the queue is replayed: Apply reads the phases and edge flags as changes made
// this frame, so leftovers would hold events back. Held states survive; only edges and deltas are
// cleared.
void InputModule::Retire() {
    // Fingers that lifted last frame go; the others start the frame still.
    auto gone = std::remove_if(touches_.begin(), touches_.end(), [](const Touch& t) { return Ends(t.phase); });
    touches_.erase(gone, touches_.end());
    // Comes after the erase, so the primary finger keeps the pointer through the frame it lifts
    // and frees it one frame later.
    if (primaryFinger_ >= 0 && !FindTouch(primaryFinger_)) primaryFinger_ = -1;
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    mouse_.down.fill(false);
    mouse_.up.fill(false);
    mouse_.delta = {};
    mouseMovedWhileHeld_ = false;
    mouseEvents_ = false;
    keyDown_.reset();
    keyUp_.reset();
}

void InputModule::Poll() {
    Retire();

    blocked_.clear();
    deferred_.clear();
    // Waiting events go to a second vector, so queue_ is not altered while it is iterated. After
    // the swap they stand ahead of whatever is queued next.
    for (const Pending& e : queue_) ApplyOrDefer(e);
    queue_.swap(deferred_);
    deferred_.clear();

    // The primary pointer: the first finger that lands while no finger drives it.
    if (primaryFinger_ < 0)
        for (const Touch& t : touches_)
            if (t.phase == TouchPhase::Began) {
                // Only a finger in its Began frame qualifies. One already resting on the screen
                // when the primary finger lifts does not take over.
                primaryFinger_ = t.fingerId;
                break;
            }
    bool fingerHolds = false;
    if (primaryFinger_ >= 0)
        if (Touch* t = FindTouch(primaryFinger_)) {
            fingerHolds = !Ends(t->phase);
            pointerPosition_ = t->position;  // also in the frame it lifts
        }
    // Without a mouse event the pointer stays where the last finger left it, instead of jumping
    // back to an idle mouse.
    if (primaryFinger_ < 0 && mouseEvents_) pointerPosition_ = mouse_.position;

    for (size_t b = 0; b < static_cast<size_t>(kMouseButtons); ++b) {
        // Finger and mouse are merged before the edges are taken, so a finger landing while mouse
        // button 0 is held causes no second press. The edges compare with last frame's
        // pointerHeld_, which is therefore overwritten last.
        bool held = mouse_.held[b] || (b == 0 && fingerHolds);
        pointerDown_[b] = held && !pointerHeld_[b];
        pointerUp_[b] = !held && pointerHeld_[b];
        pointerHeld_[b] = held;
    }
}

void InputModule::ApplyOrDefer(const Pending& e) {
    if (e.kind == Kind::CancelAll) {
        // One cancel per finger that is down, each under the per-finger rules.
        for (size_t i = 0; i < touches_.size(); ++i)
            if (!Ends(touches_[i].phase)) ApplyOrDefer({Kind::FingerCancel, touches_[i].fingerId, {}});
        return;
    }
    Source s = SourceOf(e);
    // A blocked source is not even tried. Take move, up, down for a held finger: the up waits
    // because the finger moved, and a down tried now would be dropped as a duplicate press.
    bool wait = std::find(blocked_.begin(), blocked_.end(), s) != blocked_.end();
    if (!wait) wait = !Apply(e);
    if (wait) {
        deferred_.push_back(e);
        if (std::find(blocked_.begin(), blocked_.end(), s) == blocked_.end()) blocked_.push_back(s);
    }
}

// Fingers and keys are ordered per id, but the whole mouse is one source, so a waiting release of
// button 0 also holds back a later press of button 1.
InputModule::Source InputModule::SourceOf(const Pending& e) {
    switch (e.kind) {
        case Kind::FingerDown:
        case Kind::FingerMove:
        case Kind::FingerUp:
        case Kind::FingerCancel:
        case Kind::CancelAll:
            return {0, e.id};
        case Kind::MouseDown:
        case Kind::MouseMove:
        case Kind::MouseUp:
            return {1, 0};
        case Kind::KeyDown:
        case Kind::KeyUp:
            return {2, e.id};
    }
    return {0, e.id};
}

// The pointer is good only until touches_ next grows or is erased from.
Touch* InputModule::FindTouch(int finger) {
    for (Touch& t : touches_)
        if (t.fingerId == finger) return &t;
    return nullptr;
}

bool InputModule::Apply(const Pending& e) {
    switch (e.kind) {
        case Kind::FingerDown: {
            if (Touch* t = FindTouch(e.id)) {
                if (t->phase != TouchPhase::Stationary && t->phase != TouchPhase::Moved) return false;  // lifts first
                Log::Debug("Input: finger {} pressed while already down; ignored", e.id);
                return true;
            }
            Touch t;
            t.fingerId = e.id;
            t.position = e.position;
            t.phase = TouchPhase::Began;
            touches_.push_back(t);
            return true;
        }
        case Kind::FingerMove: {
            Touch* t = FindTouch(e.id);
            if (!t) return true;  // not down: nothing to move
            if (t->phase != TouchPhase::Stationary && t->phase != TouchPhase::Moved) return false;
            // Taken before the position is overwritten: moves from x 10 to 14 and then 20 add 4
            // and 6, giving a delta of 10.
            t->deltaPosition += e.position - t->position;
            t->position = e.position;
            t->phase = TouchPhase::Moved;
            return true;
        }
        case Kind::FingerUp:
        case Kind::FingerCancel: {
            Touch* t = FindTouch(e.id);
            if (!t) return true;
            // Stricter than for a move: a finger that moved this frame waits too, so its Moved
            // frame is seen before it ends.
            if (t->phase != TouchPhase::Stationary) return false;
            t->phase = e.kind == Kind::FingerUp ? TouchPhase::Ended : TouchPhase::Canceled;
            return true;
        }
        case Kind::CancelAll:
            return true;  // expanded in ApplyOrDefer
        case Kind::MouseDown: {
            auto b = static_cast<size_t>(e.id);
            if (mouse_.down[b] || mouse_.up[b]) return false;
            mouseEvents_ = true;
            // A repeated press is consumed with its position ignored, but still counts as mouse
            // activity.
            if (mouse_.held[b]) return true;
            mouse_.held[b] = true;
            mouse_.down[b] = true;
            mouse_.position = e.position;
            return true;
        }
        case Kind::MouseMove: {
            // Only button 0 holds moves back, keeping its press and release positions intact for
            // the frame. The other buttons do not delay movement.
            if (mouse_.down[0] || mouse_.up[0]) return false;
            mouseEvents_ = true;
            mouse_.delta += e.position - mouse_.position;
            mouse_.position = e.position;
            if (mouse_.held[0]) mouseMovedWhileHeld_ = true;
            return true;
        }
        case Kind::MouseUp: {
            auto b = static_cast<size_t>(e.id);
            // As with fingers, button 0 is not released in a frame where it was dragged.
            if (mouse_.down[b] || mouse_.up[b] || (b == 0 && mouseMovedWhileHeld_)) return false;
            if (!mouse_.held[b]) return true;
            mouse_.held[b] = false;
            mouse_.up[b] = true;
            return true;
        }
        case Kind::KeyDown:
        case Kind::KeyUp: {
            auto k = static_cast<size_t>(e.id);
            if (keyDown_[k] || keyUp_[k]) return false;
            bool down = e.kind == Kind::KeyDown;
            // A repeated down for a held key, or an up for a free one, is consumed without raising
            // an edge.
            if (keyHeld_[k] == down) return true;
            keyHeld_[k] = down;
            (down ? keyDown_ : keyUp_)[k] = true;
            return true;
        }
    }
    return true;
}

}  // namespace pb
