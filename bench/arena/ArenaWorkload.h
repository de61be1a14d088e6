#pragma once
// The arena workload shared by bench/arena_workload.cpp (our engine) and bench/arena_raw.cpp
// (Bullet + DetourCrowd alone): the schedule of moves, re-targets and throws, the heap
// allocation counter, the measurement loop and the table. Both programs include it so that
// they run exactly the same load and print the same columns.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// ---- heap allocation counter -------------------------------------------------------
// Every malloc, calloc, realloc and aligned allocation of the process goes through these
// (the executable's definitions win over the C library's), so the libraries' own allocation
// hooks are counted too, not only operator new.
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace pb::arena {
inline std::atomic<uint64_t> gAllocations{0};
}

extern "C" {
void* malloc(size_t n) {
    pb::arena::gAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(n);
}
void* calloc(size_t n, size_t s) {
    pb::arena::gAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(n, s);
}
void* realloc(void* p, size_t n) {
    pb::arena::gAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, n);
}
void free(void* p) { __libc_free(p); }
void* memalign(size_t a, size_t n) {
    pb::arena::gAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_memalign(a, n);
}
void* aligned_alloc(size_t a, size_t n) {
    pb::arena::gAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_memalign(a, n);
}
int posix_memalign(void** out, size_t a, size_t n) {
    pb::arena::gAllocations.fetch_add(1, std::memory_order_relaxed);
    void* p = __libc_memalign(a, n);
    if (!p) return 12;  // ENOMEM
    *out = p;
    return 0;
}
}

namespace pb::arena {

constexpr int kWarmupFrames = 300;
constexpr int kMeasuredFrames = 3600;
constexpr int kRepetitions = 3;
constexpr float kDt = 1.0f / 60.0f;
constexpr int kPillowLifeFrames = 150;

// The static boxes: centre and half extents. Walls and obstacles reach down to the slab's
// bottom (y = -1) so that no seam lets a fast pillow slip out under them.
struct Box {
    float cx, cy, cz, hx, hy, hz;
};
inline const Box kBoxes[] = {
    {0, -0.5f, 0, 12, 0.5f, 12},
    {11.75f, 0.5f, 0, 0.25f, 1.5f, 12},   {-11.75f, 0.5f, 0, 0.25f, 1.5f, 12},
    {0, 0.5f, 11.75f, 12, 1.5f, 0.25f},   {0, 0.5f, -11.75f, 12, 1.5f, 0.25f},
    {8, 0.5f, 8, 1, 1.5f, 1},             {8, 0.5f, -8, 1, 1.5f, 1},
    {-8, 0.5f, 8, 1, 1.5f, 1},            {-8, 0.5f, -8, 1, 1.5f, 1},
    {2.5f, 0.5f, 0, 0.75f, 1.5f, 1.5f},   {-2.5f, 0.5f, 0, 0.75f, 1.5f, 1.5f},
};

inline uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// Frame of bot i's first throw, and the gap before its throw number k + 1.
inline int FirstThrow(int bot) { return 30 + static_cast<int>(Hash(static_cast<uint32_t>(bot)) % 132u); }
inline int ThrowGap(int bot, int k) {
    const uint32_t h = Hash(static_cast<uint32_t>(bot) * 7919u + static_cast<uint32_t>(k) * 104729u + 0x9e3779b9u);
    return 132 - 12 + static_cast<int>(h % 25u);
}

// Bot i re-targets the player on frames where f mod 60 equals this.
inline int RetargetPhase(int bot, int n) { return (60 * bot) / n; }

// The player circles the centre at radius 6, 0.5 rad/s, from (6, 0, 0).
inline void PlayerAt(int frame, float& x, float& z) {
    const double a = 0.5 * frame * static_cast<double>(kDt);
    x = static_cast<float>(6.0 * std::cos(a));
    z = static_cast<float>(6.0 * std::sin(a));
}

// Bots start evenly spaced round the square |x| or |z| = 10.5.
inline void BotStart(int bot, int n, float& x, float& z) {
    const float u = 4.0f * (static_cast<float>(bot) + 0.5f) / static_cast<float>(n);
    const int side = std::min(static_cast<int>(u), 3);
    const float t = -10.5f + 21.0f * (u - static_cast<float>(side));
    switch (side) {
        case 0: x = 10.5f; z = t; break;
        case 1: x = -t; z = 10.5f; break;
        case 2: x = -10.5f; z = -t; break;
        default: x = t; z = -10.5f; break;
    }
}

// The characters (the player and the bots): kinematic capsules centred at y = 1 on the crowd
// agent's position. The solid capsule ends 0.3 above the floor and 1.7 up: a character that
// walks over a pillow lying on the floor (0.2 thick) passes over it. A kinematic body cannot
// give way, so a capsule reaching down to the floor pressed such a pillow into the floor.
// The trigger capsule (for hits) reaches from below the floor to 2.2.
constexpr float kCharacterY = 1.0f;
constexpr float kCapsuleRadius = 0.4f;
constexpr float kCapsuleHeight = 1.4f;  // end to end
constexpr float kTriggerRadius = 0.6f;
constexpr float kTriggerHeight = 2.4f;

// The pillow: a box of these half extents, mass 1.
constexpr float kPillowHalf[3] = {0.25f, 0.1f, 0.2f};

// Where a pillow thrown from (bx, bz) at the player (px, pz) starts, and its direction.
struct Throw {
    float x, y, z;      // start
    float dx, dz;       // horizontal unit direction to the player
    float yaw;          // radians about world up: +z turned to (dx, dz)
};
inline Throw MakeThrow(float bx, float bz, float px, float pz) {
    float dx = px - bx, dz = pz - bz;
    const float len = std::sqrt(dx * dx + dz * dz);
    if (len > 1e-6f) {
        dx /= len;
        dz /= len;
    } else {
        dx = 0;
        dz = 1;
    }
    return {bx + 0.9f * dx, 1.3f, bz + 0.9f * dz, dx, dz, std::atan2(dx, dz)};
}
// A throw whose pillow would start inside or against one of the static boxes (the thrower
// stands beside an obstacle with the player behind it) is not made: the bot holds it and
// goes on to its next throw on the schedule. The test takes the sphere round the pillow
// (its half diagonal), whatever way it faces.
inline bool ThrowIsClear(const Throw& t) {
    const float r2 = kPillowHalf[0] * kPillowHalf[0] + kPillowHalf[1] * kPillowHalf[1] + kPillowHalf[2] * kPillowHalf[2];
    for (const Box& b : kBoxes) {
        const float dx = std::max(std::fabs(t.x - b.cx) - b.hx, 0.0f);
        const float dy = std::max(std::fabs(t.y - b.cy) - b.hy, 0.0f);
        const float dz = std::max(std::fabs(t.z - b.cz) - b.hz, 0.0f);
        if (dx * dx + dy * dy + dz * dz <= r2) return false;
    }
    return true;
}
constexpr float kThrowImpulse = 20.0f;
constexpr float kThrowLift = 1.5f;
constexpr float kThrowSpin = 5.0f;

// Where a pillow must not go: into the floor, or out through a wall. The walls' inner faces
// are at |x| = 11.5 and |z| = 11.5 and their tops at y = 2; the floor's top is y = 0.
constexpr float kWallInner = 11.5f;
constexpr float kWallTop = 2.0f;

// Watches one pillow from its throw to its removal. Both programs call Watch with the
// pillow's centre after every step while it is in the world, and Escaped when it is removed.
//
// A pillow may leave the arena over a wall: the walls are 2 high and there is no roof, and a
// pillow that glances off a capsule can fly up and over. The frame its centre first passes a
// wall's inner face it is above that wall (a wall is 0.5 thick and a pillow moves at most
// 0.35 in a step), so it must be above the wall's top there; below it, it went through the
// wall. A pillow still inside when it is removed must not be in the floor (a resting box's
// centre is at least its smallest half extent, 0.1, above the floor's top).
struct PillowWatch {
    bool left = false;     // its centre has passed a wall's inner face
    bool through = false;  // ... below the wall's top
    float x = 0, y = 0, z = 0;  // where it left (for the diagnostics)

    void Watch(float px, float py, float pz) {
        if (left || (std::fabs(px) <= kWallInner && std::fabs(pz) <= kWallInner)) return;
        left = true;
        through = py < kWallTop;
        x = px, y = py, z = pz;
    }
    bool Escaped(float px, float py, float pz) {
        Watch(px, py, pz);
        return through || (!left && py < -0.05f);
    }
};

// Per repetition.
struct RunResult {
    double usPerFrame = 0;
    std::vector<double> frameUs;
    uint64_t allocations = 0;
    int hits = 0;
    int thrown = 0;
    int held = 0;               // throws not made: the pillow would have started in a box
    bool allBotsNear = false;   // every bot came within 3.5 of the player
    int escaped = 0;            // removed pillows inside the floor or outside the walls
};

// A world runs the workload: Setup(n), then Frame(f) for f = 0, 1, ... and Finish().
template <class World> RunResult RunOnce(int n) {
    World world;
    world.Setup(n);
    int f = 0;
    for (; f < kWarmupFrames; ++f) world.Frame(f);
    world.StartMeasuring();
    RunResult r;
    r.frameUs.reserve(kMeasuredFrames);
    const uint64_t alloc0 = gAllocations.load();
    const auto t0 = std::chrono::steady_clock::now();
    auto prev = t0;
    for (int i = 0; i < kMeasuredFrames; ++i, ++f) {
        world.Frame(f);
        const auto now = std::chrono::steady_clock::now();
        r.frameUs.push_back(std::chrono::duration<double, std::micro>(now - prev).count());
        prev = now;
    }
    r.usPerFrame = std::chrono::duration<double, std::micro>(prev - t0).count() / kMeasuredFrames;
    r.allocations = gAllocations.load() - alloc0;
    world.Report(r);
    return r;
}

struct Options {
    std::vector<int> counts{1, 4, 16, 64};
    int repetitions = kRepetitions;
};

// --n=16 runs one bot count, --reps=1 one repetition (for profiling under callgrind).
inline Options ParseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--n=", 4) == 0) o.counts = {std::max(1, std::atoi(argv[i] + 4))};
        else if (std::strncmp(argv[i], "--reps=", 7) == 0) o.repetitions = std::max(1, std::atoi(argv[i] + 7));
    }
    return o;
}

template <class World> int RunTable(const char* title, int argc, char** argv) {
    const Options o = ParseOptions(argc, argv);
    std::printf("%s: %d frames after a %d-frame warm-up, %d repetition(s)\n", title, kMeasuredFrames, kWarmupFrames,
                o.repetitions);
    std::printf("%4s %12s %12s %14s %6s %7s %5s %s\n", "N", "median us/f", "p99 us/f", "allocs/frame", "hits", "thrown",
                "held", "checks");
    bool allOk = true;
    for (int n : o.counts) {
        std::vector<RunResult> runs;
        for (int rep = 0; rep < o.repetitions; ++rep) runs.push_back(RunOnce<World>(n));
        std::vector<double> means, frames;
        bool same = true, near = true;
        uint64_t fewestAllocs = UINT64_MAX, mostAllocs = 0;
        int escaped = 0;
        for (const RunResult& r : runs) {
            means.push_back(r.usPerFrame);
            frames.insert(frames.end(), r.frameUs.begin(), r.frameUs.end());
            same = same && r.hits == runs[0].hits && r.thrown == runs[0].thrown && r.held == runs[0].held;
            fewestAllocs = std::min(fewestAllocs, r.allocations);
            mostAllocs = std::max(mostAllocs, r.allocations);
            near = near && r.allBotsNear;
            escaped += r.escaped;
        }
        std::sort(means.begin(), means.end());
        std::sort(frames.begin(), frames.end());
        const double median = means[means.size() / 2];
        const double p99 = frames[std::min(frames.size() - 1, static_cast<size_t>(0.99 * static_cast<double>(frames.size())))];
        std::string checks;
        checks += near ? "bots reach player" : "A BOT NEVER CAME NEAR";
        checks += escaped == 0 ? ", pillows inside" : ", " + std::to_string(escaped) + " PILLOWS ESCAPED";
        checks += same ? ", repeatable" : ", RUNS DIFFER";
        // The repetitions must agree on what happened (hits, throws); the allocations need not:
        // the engine's memory pools live as long as the process, so the repetition that first
        // reaches a new high takes a few blocks that later ones find ready. The column shows
        // the fewest.
        if (mostAllocs != fewestAllocs)
            checks += ", allocations " + std::to_string(fewestAllocs) + " to " + std::to_string(mostAllocs);
        allOk = allOk && near && escaped == 0 && same;
        std::printf("%4d %12.1f %12.1f %14.2f %6d %7d %5d %s\n", n, median, p99,
                    static_cast<double>(fewestAllocs) / kMeasuredFrames, runs[0].hits, runs[0].thrown,
                    runs[0].held, checks.c_str());
        std::fflush(stdout);
    }
    return allOk ? 0 : 1;
}

}  // namespace pb::arena
