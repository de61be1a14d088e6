#pragma once
// The game's random numbers: one seedable generator shared by the whole game, giving the
// same sequence for a seed on every machine, compiler and standard library. The generator
// (xoshiro128**, seeded through splitmix64) and every mapping to ranges use integer
// arithmetic or exactly rounded float operations, never the std distributions, whose
// output differs between standard libraries.
#include "platform/core/Math.h"

#include <cstdint>

namespace pb {

class Random {
public:
    // The generator's whole state. A state of four zeros would repeat zero for ever, so
    // SetState refuses it (it becomes the state of seed 0).
    struct State {
        uint32_t s[4];
    };

    // Restarts the sequence from `seed`. The state at start-up is that of seed 0.
    static void InitState(uint32_t seed);

    // Uniform in [a, b], both ends included; a > b is fine (the result lies between them).
    static float Range(float a, float b);
    // Uniform integer in [a, b): never b. Returns a when b <= a. Unbiased for every span,
    // including the whole int range.
    static int Range(int a, int b);
    // Uniform in [0, 1], both ends included (k / (2^23 - 1) for a 23-bit k).
    static float value();

    // Uniform inside the ball / disc of radius 1 (the boundary included).
    static Vector3 insideUnitSphere();
    static Vector2 insideUnitCircle();
    // Uniform direction (unit length).
    static Vector3 onUnitSphere();

    static State GetState();
    static void SetState(State state);

    // The next raw 32 bits of the sequence.
    static uint32_t NextUInt();
};

}  // namespace pb
