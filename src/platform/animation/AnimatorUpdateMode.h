#pragma once
// Which clock an animator or a clip player follows.
namespace pb {

enum class AnimatorUpdateMode {
    Normal,        // scaled frame time: stands still at time scale 0
    UnscaledTime,  // real frame time: runs on while the game is frozen (intros, menus)
};

}  // namespace pb
