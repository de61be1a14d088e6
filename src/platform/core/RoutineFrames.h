#pragma once
// platform/core/RoutineFrames.h — the memory of routine coroutine frames. Frames are taken
// from free lists by size class (64-byte steps up to kMaxPooled bytes) and given back there
// when the routine ends, so that routines started again and again (hit reactions, punches,
// effects) reuse the frames of those that ended. A class whose list is empty gets a new
// frame carved from a chunk taken from the heap ahead of need (the first on first use,
// later ones through Reserve, which the engine calls when it creates objects), so even a
// routine of a size never seen before, or more routines of one size at once than ever
// before, costs no heap request in the frame that starts it. A chunk's pages are touched
// only as frames are carved, so unused room is address space, not resident memory. Frames
// are never handed back to the heap one by one: the lists hold at most the most frames of
// each class ever alive at once, and the chunks stay to the end of the process. Larger
// frames go to the heap directly, and so does every frame under AddressSanitizer (Pooled()
// is false there). The lists and chunks belong to their thread.
#include <cstddef>

namespace pb {

class RoutineFrames {
public:
    static constexpr std::size_t kGranule = 64;
    static constexpr std::size_t kMaxPooled = 2048;
    static constexpr std::size_t kChunkBytes = std::size_t{256} << 10;

    static bool Pooled();
    static void* Allocate(std::size_t size);
    static void Free(void* p, std::size_t size) noexcept;

    // Makes sure this thread's current chunk has room for at least `bytes`, and for at least
    // half of what has been carved so far; takes a new chunk from the heap when it has not.
    // True when it did.
    static bool Reserve(std::size_t bytes);

    // For tests: frames held in this thread's lists, room left in its chunk, chunks taken.
    static std::size_t Held();
    static std::size_t RoomBytes();
    static std::size_t Chunks();
};

}  // namespace pb
