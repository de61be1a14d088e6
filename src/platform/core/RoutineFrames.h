#pragma once
// platform/core/RoutineFrames.h — the memory of routine coroutine frames. Frames are taken
// from free lists by size class (64-byte steps up to kMaxPooled bytes) and given back there
// when the routine ends, so that routines started again and again (hit reactions, punches,
// effects) cost no heap allocation once a frame of their size has been used. Larger frames
// go to the heap directly. The lists belong to their thread.
#include <cstddef>

namespace pb {

class RoutineFrames {
public:
    static constexpr std::size_t kGranule = 64;
    static constexpr std::size_t kMaxPooled = 2048;
    static constexpr std::size_t kKeepPerClass = 256;  // frames kept per size class at most

    static void* Allocate(std::size_t size);
    static void Free(void* p, std::size_t size) noexcept;
    // Frames held in the lists of this thread (for tests).
    static std::size_t Held();
};

}  // namespace pb
