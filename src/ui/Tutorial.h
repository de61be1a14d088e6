#pragma once
// The first-level gesture hint: it alternates a drag picture and a tap picture, 5 s of
// scaled time each, three times, then hides its own object. The timers stand still while
// the level intro holds the time scale at 0. Once the three cycles are done, enabling the
// object again hides it at once.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace pb {

class GameObject;

class Tutorial : public Behaviour {
public:
    // Designer-set.
    Ref<GameObject> drag;  // drag gesture picture
    Ref<GameObject> tap;   // tap gesture picture

    static constexpr int cycles = 3;
    static constexpr float pictureSeconds = 5.0f;

    // Drag-tap cycles; after the last one the object hides itself.
    Routine DisplayHints();

    int Count() const { return count; }

protected:
    void OnEnable() override;

private:
    int count = 0;  // drag-tap cycles started so far; not saved
};

}  // namespace pb
