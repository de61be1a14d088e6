#pragma once
// The five skills the player can buy levels of, plus the empty placeholder. The values
// are stored in scene data (upgrade panels), so they never change.
#include <cstdint>

namespace pb {

enum class SkillType : int32_t {
    None = 0,      // no skill; also the second skill of a single-skill upgrade panel
    Hp = 1,        // player hit points
    Acc = 2,       // throwing accuracy (its table row has no effect)
    MoveSpd = 3,   // player move speed
    AtkRange = 4,  // player throw range
    AtkSpeed = 5,  // player attack speed
};

}  // namespace pb
