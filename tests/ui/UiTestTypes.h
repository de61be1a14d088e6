#pragma once
// Components the UI tests bind events to and route pointers to.
#include "platform/core/Component.h"
#include "platform/input/TouchPhase.h"
#include "platform/ui/IBeginDragHandler.h"
#include "platform/ui/IDragHandler.h"
#include "platform/ui/IEndDragHandler.h"
#include "platform/ui/IPointerClickHandler.h"
#include "platform/ui/IPointerDownHandler.h"
#include "platform/ui/IPointerUpHandler.h"
#include "platform/ui/Joystick.h"

#include <string>
#include <vector>

namespace pb::test {

// Registered methods of every argument kind, for event calls.
class CallProbe : public Behaviour {
public:
    int clicks = 0;
    int total = 0;
    float scale = 0;
    bool flag = false;
    std::string said;

    void Click() { ++clicks; }
    void Add(int n) { total += n; }
    void SetScale(float f) { scale = f; }
    void SetFlag(bool b) { flag = b; }
    void Say(const std::string& s) { said = s; }
    void Fail() { throw std::runtime_error("probe failure"); }
};

// Registered on top of CallProbe: a call that names "CallProbe" reaches it too.
class CallProbeChild : public CallProbe {
public:
    void Double() { total *= 2; }
};

// Logs every pointer event it receives as "<object>:<event>" in one shared log, with a
// copy of the latest event data and what the input devices said at the press.
class PointerProbe : public Behaviour,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler {
public:
    bool throwOnDown = false;

    static std::vector<std::string>& Log();
    PointerEventData last;
    int touchCountAtDown = -1;
    TouchPhase phaseAtDown = TouchPhase::Canceled;

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override { Note("Up", e); }
    void OnPointerClick(PointerEventData& e) override { Note("Click", e); }
    void OnBeginDrag(PointerEventData& e) override { Note("BeginDrag", e); }
    void OnDrag(PointerEventData& e) override { Note("Drag", e); }
    void OnEndDrag(PointerEventData& e) override { Note("EndDrag", e); }

private:
    void Note(const char* what, PointerEventData& e);
};

// A control built on the joystick that counts its handlers and passes them on.
class CountingJoystick : public Joystick {
public:
    std::string label;  // a designer-set field of its own
    int downs = 0, drags = 0, ups = 0;
    void OnPointerDown(PointerEventData& e) override {
        ++downs;
        Joystick::OnPointerDown(e);
    }
    void OnDrag(PointerEventData& e) override {
        ++drags;
        Joystick::OnDrag(e);
    }
    void OnPointerUp(PointerEventData& e) override {
        ++ups;
        Joystick::OnPointerUp(e);
    }
};

}  // namespace pb::test
