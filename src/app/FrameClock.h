#pragma once
// app/FrameClock.h — the measured time between frames of a window run.
#include <chrono>

namespace pb {

class FrameClock {
public:
    // The measured time since the previous call, in seconds (0 on the first).
    float Tick() {
        const auto now = std::chrono::steady_clock::now();
        const float dt = started_ ? std::chrono::duration<float>(now - last_).count() : 0.0f;
        last_ = now;
        started_ = true;
        return dt;
    }

private:
    std::chrono::steady_clock::time_point last_{};
    bool started_ = false;
};

}  // namespace pb
