#pragma once
// world/CityStartPos.h — places the player at the start of a city visit: in front of the
// current city target, so a player back from a fight stands before the next portal. Entry
// i of `positions` and `angles` belongs to city location i of the progress store; a target
// that is no city location uses entry 0. It also lets time run at full speed again (a
// fight may have left it slowed).
#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <vector>

namespace pb {

class CityStartPos : public Behaviour {
public:
    // Designer-set: one entry per city location.
    std::vector<Vector3> positions;  // world positions
    std::vector<Vector3> angles;     // world Euler angles, degrees

    // The scene's data: an entry for every city location. Throws FieldError.
    void Validate() const;

protected:
    void OnStart() override;
};

}  // namespace pb
