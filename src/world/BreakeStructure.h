#pragma once
// world/BreakeStructure.h — a group of breakable parts (a stack of crates) that breaks as
// one: the first touch of any part that has destroyAllStructure breaks every part, and
// with addForce pushes them away from the toucher with an explosion force (strength
// `force`, fall-off to 0 at `forceRadius`, no lift, spread over the next physics step).
// As every part is broken by then, later touches change nothing and the push is applied
// once.
//
// The parts are the BreakeItems on this object and below it that are active when the
// scene is created; parts switched on later never belong to it.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

#include <memory>
#include <vector>

namespace pb {

class BreakeItems;
class Material;

class BreakeStructure : public Behaviour {
public:
    // Designer-set.
    bool addForce = false;               // push the parts away from the point of contact
    bool hideAfterDestroy = false;       // broken parts vanish after 2 to 6 s
    float force = 0;                     // explosion strength
    float forceRadius = 0;               // explosion radius
    std::shared_ptr<Material> changedMat;  // kept for designers; breaking does not read it

    // Collected in the creation hook.
    std::vector<Ref<BreakeItems>> items;

    // Breaks every part, pushing them away from `from` when addForce is set.
    void DestroyStructure(Vector3 from);

protected:
    void OnCreate() override;
};

}  // namespace pb
