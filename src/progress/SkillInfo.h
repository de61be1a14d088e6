#pragma once
// One row of the skill table: what a skill costs and what each level of it gives.
#include "progress/SkillType.h"

#include <cstdint>

namespace pb {

struct SkillInfo {
    SkillType skillType = SkillType::None;
    int32_t maxSkillLevel = 0;  // the skill is at its maximum once its level reaches this
    int32_t levelToOpen = 0;    // the upgrade panel opens once the level number is at least this
    int32_t baseCost = 0;       // price of the first upgrade
    float addCost = 0.0f;       // price growth per level already bought (0.15 = +15 %)
    float addStat = 0.0f;       // effect per level: added to 1 for a multiplier, or to base hit points

    friend bool operator==(const SkillInfo&, const SkillInfo&) = default;
};

}  // namespace pb
