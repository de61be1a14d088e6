/*
 * Hands device events to the InputModule's queue, where they wait for its next poll. A negative
 * finger id or a mouse button outside 0..2 throws from the call itself, not later in the frame.
 */
#include "platform/input/InputInjector.h"

#include "platform/input/InputModule.h"

namespace pb {

void InputInjector::Press(int finger, Vector2 position) { InputModule::Get().QueueFingerDown(finger, position); }
void InputInjector::Move(int finger, Vector2 position) { InputModule::Get().QueueFingerMove(finger, position); }
// Carries no position: the touch ends where its last press or move left it.
void InputInjector::Release(int finger) { InputModule::Get().QueueFingerUp(finger); }
void InputInjector::Cancel(int finger) { InputModule::Get().QueueFingerCancel(finger); }
void InputInjector::CancelAll() { InputModule::Get().QueueCancelAllFingers(); }

void InputInjector::PressMouse(int button, Vector2 position) { InputModule::Get().QueueMouseDown(button, position); }
void InputInjector::MoveMouse(Vector2 position) { InputModule::Get().QueueMouseMove(position); }
void InputInjector::ReleaseMouse(int button) { InputModule::Get().QueueMouseUp(button); }

void InputInjector::PressKey(KeyCode key) { InputModule::Get().QueueKeyDown(key); }
void InputInjector::ReleaseKey(KeyCode key) { InputModule::Get().QueueKeyUp(key); }

// Asking does not need a module; without one nothing can be waiting.
int InputInjector::PendingCount() {
    InputModule* m = InputModule::TryGet();
    return m ? m->PendingCount() : 0;
}

}  // namespace pb
