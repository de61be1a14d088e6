#pragma once
// The window's frame loop. `frame` runs once per frame until it gives false; then `done`
// runs once, with the loop's state already gone.
//
// On the desktop this is a plain loop and returns after `done`. In a browser the page's
// animation frames drive it (each call of `frame` is one, between them the browser
// handles its events and shows the frame), and RunFrameLoop returns at once: `done` runs
// from the last animation frame, after main() has returned. What the two functions use
// must outlive main() there.
#include <functional>

namespace pb {

void RunFrameLoop(std::function<bool()> frame, std::function<void()> done);

// True when RunFrameLoop returns before the loop has run (in a browser).
bool FrameLoopOutlivesMain();

}  // namespace pb
