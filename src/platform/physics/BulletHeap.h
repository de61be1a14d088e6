#pragma once
// Where Bullet's memory comes from. Bullet takes every block it uses (contact pairs,
// manifolds, collision algorithms, broadphase entries, island and solver arrays, shapes)
// through one allocation hook; this class backs that hook with free lists per block size
// that keep every freed block for the next request of its size. A request whose list is
// empty is carved from a chunk taken from the heap ahead of need (4 MiB before main, more
// through Reserve), so a world that reaches a new high (more pairs, bodies or island
// members at once than ever before) still does not reach the C heap in that step. A
// chunk's pages are touched only as blocks are carved, so unused room is address space,
// not resident memory. Blocks are never returned to the heap: what the lists hold is at
// most the most Bullet ever had in use at once (rounded up to the size classes).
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
        uint64_t heapBlocks = 0;    // requests to the C heap (a chunk, or a large block)
        uint64_t chunks = 0;        // chunks taken (blocks up to the largest class are carved from them)
        uint64_t carved = 0;        // requests served by carving a new block from a chunk
        uint64_t carvedBytes = 0;   // bytes carved so far (headers included)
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

    // Makes sure the current chunk has at least `bytes` of room, and at least half of what has
    // been carved so far (a world that doubles its Bullet memory later still carves): takes a
    // new chunk from the heap when it has not. True when it did. For times when a heap request
    // is welcome (a frame that creates objects, a scene load); does nothing with the hook off.
    static bool Reserve(size_t bytes);
    // Room left in the current chunk (for tests).
    static size_t RoomBytes();

    // Bytes a request of `size` occupies in its class (0 above the largest class).
    static size_t ClassBytes(size_t size);

    static constexpr size_t kLargestClass = size_t{1} << 20;
};

}  // namespace pb
