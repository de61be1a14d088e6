#pragma once
// Where Bullet's memory comes from. Bullet takes every block it uses (contact pairs,
// manifolds, collision algorithms, broadphase entries, island and solver arrays, shapes)
// through one allocation hook; this class backs that hook with free lists per block size
// that keep every freed block for the next request of its size (an empty list is refilled
// with a run of blocks in one heap request), so a world that has been
// running for a while steps, makes and ends contact pairs and takes objects in and out
// without reaching the C heap. Blocks are never returned to the heap: what the lists hold
// is at most the most Bullet ever had in use at once (rounded up to the size classes).
//
// Install() puts the hook in place; it runs before main (this file's static
// initialisation), ahead of any Bullet object, because a block must be freed by the
// allocator that made it. Under AddressSanitizer the hook stays off, so the sanitizer
// keeps seeing Bullet's blocks one by one.
#include <cstddef>
#include <cstdint>

namespace pb {

class BulletHeap {
public:
    struct Counters {
        uint64_t heapBlocks = 0;    // requests to the C heap (a run of blocks of one class, or a large block)
        uint64_t reused = 0;        // requests served from a free list
        uint64_t largeBlocks = 0;   // requests above the largest class (heap every time)
        uint64_t inUse = 0;         // blocks handed out and not freed
    };

    // Puts the hook in place (once; later calls do nothing). False when it stays off.
    static bool Install();
    static bool installed();
    static Counters counters();

    // The hook itself (public for tests: a block from Allocate goes back through Free).
    static void* Allocate(size_t size);
    static void Free(void* block);

    // Bytes a request of `size` occupies in its class (0 above the largest class).
    static size_t ClassBytes(size_t size);

    static constexpr size_t kLargestClass = size_t{1} << 20;
};

}  // namespace pb
