#pragma once
// Size of the screen in pixels. A window sets it; a headless run uses the reference
// screen of the project settings (assets/project.json) unless a size was set for the
// running engine (tests set sizes; a new Engine starts from the reference screen again).
#include "platform/core/Math.h"

#include <cstdint>

namespace pb {

class Screen {
public:
    static int width();
    static int height();
    static Vector2 size() { return {static_cast<float>(width()), static_cast<float>(height())}; }
    // Sets the size for the running engine (without one it has no effect); sizes below
    // 1 pixel are raised to 1.
    static void SetSize(int width, int height);
    // Back to the reference screen of the project.
    static void ResetSize();

private:
    static inline int width_ = 0;
    static inline int height_ = 0;
    static inline uint64_t epoch_ = 0;  // engine epoch the size was set for (0: none)
};

}  // namespace pb
