#pragma once
// player/PillowBit.h — the damage volume of a melee pillow (the player's and every bot's).
// It remembers whom the current punch has already hurt, so that a punch damages each
// combatant at most once however long the volume keeps touching it. The damage intake
// asks CanDamage and books the hit with AddDamagedTaget; the pillow switchers clear the
// list with ResetTargets when a punch ends.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

#include <cstddef>
#include <vector>

namespace pb {

class PillowBit : public Behaviour {
public:
    // Root transforms of the combatants hurt by the current punch.
    std::vector<Ref<Transform>> targets;

    // Room every melee pillow (and every thrown pillow of the player, PillowFly) keeps for the
    // combatants one punch or throw may hurt: at least all the combatants that exist (the
    // damage intake raises it when combatants are made and grows the lists of the pillows
    // already there), so a hit into a crowd books itself without a heap request. Taken when
    // the pillow is made rather than at its first hit.
    static inline size_t targetRoom = 4;
    PillowBit() { targets.reserve(targetRoom); }

    // True when `rootTransform` has not been hurt by this punch yet.
    bool CanDamage(const Transform& rootTransform) const;
    void AddDamagedTaget(Transform& rootTransform);
    // The next punch may hurt everyone again.
    void ResetTargets();
};

}  // namespace pb
