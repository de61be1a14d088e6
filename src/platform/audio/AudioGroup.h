#pragma once
// Which part of the mix a sound belongs to. Each group has a volume of its own in the
// audio system (the player's sound and music switches set them), on top of the volume of
// the source that plays it.
namespace pb {

enum class AudioGroup {
    Effects,  // sounds of the game and the interface
    Music,    // music loops
};

}  // namespace pb
