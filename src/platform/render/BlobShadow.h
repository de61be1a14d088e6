#pragma once
// A soft round shadow on the ground under a character: a dark disc that fades out towards
// its rim, drawn flat on the horizontal plane at `groundHeight` (world y) below the object.
// The disc shrinks and fades as the object rises above the ground, so a jump reads at a
// glance. Put one on a character's root object (not on each of its parts).
//
//   { "type": "BlobShadow", "radius": 0.6, "opacity": 0.45, "groundHeight": 0 }
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace pb {

class BlobShadow final : public Behaviour {
public:
    // Designer-set.
    float radius = 0.6f;        // world units, on the ground
    float opacity = 0.45f;      // darkness at the centre, 0..1
    float groundHeight = 0.0f;  // world y of the ground the disc lies on
    float fadeHeight = 4.0f;    // height above the ground at which the disc has faded away

    // The disc as drawn now: centre on the ground, radius and darkness (zero when the
    // object is at or above `fadeHeight`, or below the ground by more than its radius).
    Vector3 GroundCentre() const;
    float CurrentRadius() const;
    float CurrentOpacity() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // 1 on the ground, 0 at `fadeHeight` and above.
    float Presence() const;
};

}  // namespace pb
