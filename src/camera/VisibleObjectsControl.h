#pragma once
// camera/VisibleObjectsControl.h — a trigger volume hung on the win camera that hides the
// scenery between that camera and the dancing player: an object whose collider enters
// the volume is deactivated, and activated again once the volume has left it. Fighters
// (tags "Player" and "Enemy"), objects on the layer "Player" and the city itself (layer
// "City") are never hidden.
//
// The volume needs a trigger collider on its object and, since props are static level
// geometry that never pairs with another static collider, a kinematic Rigidbody.
//
// A deactivated object's collider leaves the physics world, so physics can no longer say
// when the volume moves off it (and its leaving reports an exit, which must not show it
// again). The volume therefore keeps the objects it hid and shows each again in its late
// update once that object's collider no longer overlaps the volume's triggers.
// The test is on world bounds, which hold the shapes, so an object shown again is clear
// of the volume and is not hidden again by the next step.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <vector>

namespace pb {

class Collider;

class VisibleObjectsControl : public Behaviour {
public:
    // Whether the object of this collider may be hidden: not a fighter, not on the layer
    // "Player", and not on the layer "City".
    bool CanHide(const Collider& other) const;

protected:
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    void LateUpdate() override;

private:
    struct Hidden {
        Ref<GameObject> object;
        Ref<Collider> collider;  // the collider that entered
    };
    bool OverlapsVolume(const Collider& c) const;

    std::vector<Hidden> hidden;
};

}  // namespace pb
