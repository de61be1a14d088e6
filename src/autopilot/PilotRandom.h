#pragma once
// The autopilot's own random choices, from its std::mt19937 (whose sequence the standard
// fixes) mapped with integer arithmetic and exactly rounded float operations: the std
// distributions map it differently in each standard library, and the same seed must play
// the same fights in every build (the desktop's and the web build's).
#include <cstdint>
#include <random>

namespace pb::pilot {

// Uniform in [0, n) for 0 < n <= 2^32, unbiased (draws above the last whole multiple of
// n are drawn again).
inline uint32_t PickIndex(std::mt19937& rng, uint64_t n) {
    const uint64_t range = uint64_t{1} << 32;
    const uint64_t limit = range - range % n;
    uint64_t x = rng();
    while (x >= limit) x = rng();
    return static_cast<uint32_t>(x % n);
}

// Uniform in [lo, hi): a 24-bit fraction, exact in a float, scaled onto the span.
inline float Uniform(std::mt19937& rng, float lo, float hi) {
    const float unit = static_cast<float>(rng() >> 8) * (1.0f / 16777216.0f);
    return lo + (hi - lo) * unit;
}

}  // namespace pb::pilot
