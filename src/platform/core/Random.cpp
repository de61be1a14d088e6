#include "platform/core/Random.h"

#include <cmath>

// The float results must not depend on the compiler's choice to fuse a * b + c into one
// instruction (clang does so by default on some targets), or two builds of the game would
// drift apart. g++ in ISO mode already keeps them apart.
#ifdef __clang__
#pragma clang fp contract(off)
#endif

namespace pb {
namespace {

constexpr uint64_t SplitMix64(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

constexpr Random::State StateFromSeed(uint32_t seed) {
    uint64_t x = seed;
    uint64_t a = SplitMix64(x);
    uint64_t b = SplitMix64(x);
    Random::State st{{static_cast<uint32_t>(a), static_cast<uint32_t>(a >> 32), static_cast<uint32_t>(b),
                      static_cast<uint32_t>(b >> 32)}};
    // Four zero words cannot come out of two splitmix64 steps in practice, but the
    // generator would be stuck on zero for ever, so make sure.
    if ((st.s[0] | st.s[1] | st.s[2] | st.s[3]) == 0) st.s[0] = 1;
    return st;
}

constexpr uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

// Constant-initialised, so it is valid even for code that runs during static start-up.
constinit Random::State g_state = StateFromSeed(0);

// 2^23 - 1: a 23-bit k maps to k / kMaxK, so both 0 and 1 come out.
constexpr uint32_t kMaxK = (1u << 23) - 1;

}  // namespace

void Random::InitState(uint32_t seed) { g_state = StateFromSeed(seed); }

Random::State Random::GetState() { return g_state; }

void Random::SetState(State state) {
    if ((state.s[0] | state.s[1] | state.s[2] | state.s[3]) == 0) state = StateFromSeed(0);
    g_state = state;
}

uint32_t Random::NextUInt() {
    // xoshiro128** 1.1 (Blackman and Vigna).
    uint32_t* s = g_state.s;
    const uint32_t result = Rotl(s[1] * 5u, 7) * 9u;
    const uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}

float Random::value() {
    // The top 23 bits: exact in a float, and the division is exactly rounded by IEEE 754,
    // so every machine gets the same float.
    const uint32_t k = NextUInt() >> 9;
    return static_cast<float>(k) / static_cast<float>(kMaxK);
}

float Random::Range(float a, float b) {
    const float t = value();
    // a (1 - t) + b t gives exactly a at t = 0 and exactly b at t = 1 (a + (b - a) t may
    // miss b by an ulp). Each product in its own statement: no fused multiply-add.
    const float u = 1.0f - t;
    const float pa = a * u;
    const float pb = b * t;
    float r = pa + pb;
    // Rounding may step a hair outside [a, b]; keep the promise.
    const float lo = a < b ? a : b;
    const float hi = a < b ? b : a;
    if (r < lo) r = lo;
    if (r > hi) r = hi;
    return r;
}

int Random::Range(int a, int b) {
    if (b <= a) return a;
    // At most 2^32 - 1 (INT_MIN to INT_MAX), so it fits 32 unsigned bits.
    const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(b) - static_cast<int64_t>(a));
    // Lemire's multiply-and-reject: the high word of x * span is uniform in [0, span)
    // once the low words below 2^32 mod span are thrown away.
    uint64_t m = static_cast<uint64_t>(NextUInt()) * span;
    uint32_t low = static_cast<uint32_t>(m);
    if (low < span) {
        const uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            m = static_cast<uint64_t>(NextUInt()) * span;
            low = static_cast<uint32_t>(m);
        }
    }
    return static_cast<int>(static_cast<int64_t>(a) + static_cast<int64_t>(m >> 32));
}

Vector3 Random::insideUnitSphere() {
    for (;;) {
        const float x = Range(-1.0f, 1.0f);
        const float y = Range(-1.0f, 1.0f);
        const float z = Range(-1.0f, 1.0f);
        const float xx = x * x;
        const float yy = y * y;
        const float zz = z * z;
        const float sum = xx + yy;
        if (sum + zz <= 1.0f) return {x, y, z};
    }
}

Vector2 Random::insideUnitCircle() {
    for (;;) {
        const float x = Range(-1.0f, 1.0f);
        const float y = Range(-1.0f, 1.0f);
        const float xx = x * x;
        const float yy = y * y;
        if (xx + yy <= 1.0f) return {x, y};
    }
}

Vector3 Random::onUnitSphere() {
    for (;;) {
        const Vector3 v = insideUnitSphere();
        const float xx = v.x * v.x;
        const float yy = v.y * v.y;
        const float zz = v.z * v.z;
        const float sum = xx + yy;
        const float sq = sum + zz;
        if (sq > 1e-6f) {
            const float len = std::sqrt(sq);
            return {v.x / len, v.y / len, v.z / len};
        }
    }
}

}  // namespace pb
