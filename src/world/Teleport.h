#pragma once
// world/Teleport.h — a location portal of the city map: a figure in the colours of the
// location's enemy, standing in front of the location, with a trigger volume. The first
// portal the player touches in a city visit fires: the walker stops, the figure turns to
// face the player, the city camera closes in, the figure shows its pillow and smile, the
// name of the location's enemy (the first 8 characters of the portal object's name) goes
// to the progress store, and 1.5 s later the location's intro scene ("<Location>Visual")
// replaces the city. A quest portal also raises the store's `killObj`, so that the next won
// fight in that location completes the city target.
//
// The figure's pose comes from `state` (the animator's integer "State"): poses 0 and 1 are
// set on the first frame, higher poses after a short random delay so that the figures of
// the city do not all move in step.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

#include <array>
#include <string>
#include <string_view>

namespace pb {

class Animator;
class CameraZoom;
class Collider;
class GameObject;

class Teleport : public Behaviour {
public:
    // Designer-set.
    Ref<GameObject> pillow;  // the figure's pillow, shown when the portal fires
    Ref<GameObject> smile;   // the figure's smile, shown when the portal fires
    Ref<CameraZoom> zoom;    // the city camera's close-in
    int state = 0;           // the figure's pose (animator integer "State")
    int location = 0;        // index into `names`, 0..6
    bool isQuest = false;    // the portal's fight counts for the city target

    // A portal has fired in this city visit (shared by all portals; the first one wins).
    static inline bool isAcivate = false;

    // The locations a portal can lead to; the intro scene is the name followed by "Visual".
    static constexpr std::array<std::string_view, 7> names{"Parking", "SwimmingPool", "Ring", "Stadium",
                                                           "Kitchen", "Basketball",   "Roof"};
    static constexpr std::string_view kIntroSuffix = "Visual";
    // Characters (16-bit code units) of the enemy name at the start of a portal's name.
    static constexpr size_t kEnemyNameUnits = 8;
    // Scaled seconds from firing to the intro scene.
    static constexpr float kDelaySeconds = 1.5f;
    // Scaled seconds of the random delay before a pose from 2 up is set.
    static constexpr float kPoseDelayMin = 0.1f;
    static constexpr float kPoseDelayMax = 0.5f;

    // The intro scene of `location`, or empty when it is outside the table.
    static std::string IntroScene(int location);
    // The first `units` 16-bit code units of `name` (a character beyond the basic plane
    // counts two and is never split); false when the name is shorter.
    static bool FirstUnits(std::string_view name, size_t units, std::string& out);

    // The scene's data: `location` in the table, a name that starts with an enemy name.
    // Throws FieldError.
    void Validate() const;

    bool Fired() const { return fired; }

protected:
    void OnStart() override;
    void OnTriggerEnter(Collider& other) override;

private:
    Routine Delay();
    Routine RandDel();

    Ref<Animator> animator;  // the figure's own animator
    bool fired = false;      // this portal is the one that fired
};

}  // namespace pb
