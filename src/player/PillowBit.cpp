/*
 * Matches combatants by transform address, so both calls need the same root object.
 */
#include "player/PillowBit.h"

#include "platform/assets/Registry.h"

#include <algorithm>

namespace pb {

bool PillowBit::CanDamage(const Transform& rootTransform) const {
    return std::none_of(targets.begin(), targets.end(),
                        [&](const Ref<Transform>& t) { return t.Get() == &rootTransform; });
}

void PillowBit::AddDamagedTaget(Transform& rootTransform) { targets.emplace_back(rootTransform); }

// Clearing keeps the vector's capacity, so the reserved room serves later punches.
void PillowBit::ResetTargets() { targets.clear(); }

REGISTER_COMPONENT(PillowBit);

}  // namespace pb
