#pragma once
// camera/VisualCameraRotation.h — drives a location's intro scene ("<Fight>Visual"): loads
// the location's fight scene in the background and turns the view pivot until the fight
// may start, then lets the fight scene replace the intro.
//
// The turn is a fixed 2.5 degrees of yaw per frame, so its length in seconds follows the
// frame rate; a pivot whose yaw is not strictly between `minLocalY` and `maxLocalY`
// releases the fight scene without turning.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

#include <memory>
#include <string>
#include <string_view>

namespace pb {

class AsyncOperation;

class VisualCameraRotation : public Behaviour {
public:
    // Designer-set.
    Ref<Transform> player;          // the pivot that is turned
    float timeToCorrectPos = 0.4f;  // kept for the scene data; no step reads it
    float minLocalY = 0.0f;         // lower bound (exclusive) of the pivot's local yaw, degrees
    float maxLocalY = 250.0f;       // upper bound (exclusive) of the pivot's local yaw, degrees

    // Places the camera once for a pivot at yaw 0, turns the pivot while its yaw is inside
    // the bounds, then allows `asyncOperation` (the background load) to activate.
    Routine Rotation(std::shared_ptr<AsyncOperation> asyncOperation);

    // Degrees of yaw taken off per frame.
    static constexpr float kTurnPerFrame = 2.5f;
    // Units of the intro suffix "Visual" at the end of an intro scene's name.
    static constexpr size_t kSuffixUnits = 6;

    // `name` without its last `units` characters, counted in 16-bit code units (a character
    // beyond the basic plane counts two). False when the name is shorter than that.
    static bool DropLastUnits(std::string_view name, size_t units, std::string& out);

protected:
    void OnStart() override;

private:
    bool YawInside(float yaw) const;
};

}  // namespace pb
