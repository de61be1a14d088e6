#include "ui/Tutorial.h"

#include "platform/assets/Registry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace pb {

REGISTER_COMPONENT(Tutorial, FIELD(drag), FIELD(tap));

void Tutorial::OnEnable() { StartRoutine(DisplayHints()); }

Routine Tutorial::DisplayHints() {
    // One routine runs the cycles one after the other; a cycle that ends goes straight on
    // to the next one, as if it had started a new routine.
    while (true) {
        if (count > cycles - 1) {
            gameObject().SetActive(false);
            co_return;
        }
        ++count;
        // A cycle cut short by hiding the overlay may have left the tap picture on; one
        // picture at a time is what the player should see.
        tap->SetActive(false);
        drag->SetActive(true);

        float timeL = pictureSeconds;
        do {
            timeL -= Time::deltaTime();
            co_await NextFrame();
        } while (timeL > 0);

        drag->SetActive(false);
        tap->SetActive(true);

        timeL = pictureSeconds;
        do {
            timeL -= Time::deltaTime();
            co_await NextFrame();
        } while (timeL > 0);

        tap->SetActive(false);
    }
}

}  // namespace pb
