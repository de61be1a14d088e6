#pragma once
// The life of one finger on the screen, frame by frame: Began in the frame it lands,
// Moved or Stationary while it stays, Ended in the frame it lifts (Canceled when the
// system took it away), and gone from the touch list in the frame after that.
namespace pb {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

}  // namespace pb
