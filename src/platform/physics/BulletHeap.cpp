#include "platform/physics/BulletHeap.h"

#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define PB_BULLET_HEAP_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PB_BULLET_HEAP_OFF 1
#endif
#endif

namespace pb {

namespace {

// Classes: 16-byte steps up to 1 KiB, then four steps per doubling up to kLargestClass.
constexpr size_t kSmallStep = 16;
constexpr size_t kSmallLimit = 1024;
constexpr int kSmallClasses = static_cast<int>(kSmallLimit / kSmallStep);  // 64
constexpr int kFirstPower = 10;                                            // 2^10 = kSmallLimit
constexpr int kLastPower = 20;                                             // 2^20 = kLargestClass
constexpr int kClassCount = kSmallClasses + (kLastPower - kFirstPower) * 4;
constexpr int kLarge = -1;
// Blocks of an empty class are carved from a chunk of memory taken from the heap ahead of
// need (see Reserve): the first chunk before main, later ones when the room left runs low,
// at times the physics world chooses (frames that create objects). A chunk's pages are
// touched only as blocks are carved from it, so room not used yet costs address space,
// not resident memory. Only a chunk that runs out in between reaches the heap on the spot.
constexpr size_t kChunkBytes = size_t{4} << 20;

// Every block starts with this header; the caller gets the memory after it (16 bytes in,
// so the malloc alignment carries over).
struct alignas(16) Header {
    int32_t sizeClass;
    uint32_t tag;
};
static_assert(sizeof(Header) == 16);
constexpr uint32_t kTag = 0x7b6c4e21u;

struct FreeBlock {
    FreeBlock* next;
};

std::mutex gLock;
FreeBlock* gFree[kClassCount] = {};
char* gRoom = nullptr;      // the unused part of the current chunk
size_t gRoomBytes = 0;
BulletHeap::Counters gCounters;
bool gInstalled = false;

int ClassOf(size_t size) {
    if (size == 0) size = 1;
    if (size <= kSmallLimit) return static_cast<int>((size + kSmallStep - 1) / kSmallStep) - 1;
    if (size > BulletHeap::kLargestClass) return kLarge;
    int p = kFirstPower;
    while ((size_t{1} << (p + 1)) < size) ++p;  // 2^p < size <= 2^(p+1)
    const size_t base = size_t{1} << p;
    const size_t step = base / 4;
    const size_t sub = (size - base + step - 1) / step;  // 1..4
    return kSmallClasses + (p - kFirstPower) * 4 + static_cast<int>(sub) - 1;
}

size_t BytesOf(int sizeClass) {
    if (sizeClass < kSmallClasses) return static_cast<size_t>(sizeClass + 1) * kSmallStep;
    const int rest = sizeClass - kSmallClasses;
    const size_t base = size_t{1} << (kFirstPower + rest / 4);
    return base + static_cast<size_t>(rest % 4 + 1) * (base / 4);
}

// A fresh chunk of at least `bytes` (the rest of the old one is left unused). Caller holds
// gLock.
bool NewChunk(size_t bytes) {
    auto* chunk = static_cast<char*>(std::malloc(bytes));
    if (!chunk) return false;
    ++gCounters.heapBlocks;
    ++gCounters.chunks;
    gRoom = chunk;
    gRoomBytes = bytes;
    return true;
}

[[maybe_unused]] void* BulletAlloc(size_t size) { return BulletHeap::Allocate(size); }
[[maybe_unused]] void BulletFree(void* block) { BulletHeap::Free(block); }

// Before main, ahead of every Bullet object (see the header).
[[maybe_unused]] const bool gInstalledAtStart = BulletHeap::Install();

}  // namespace

bool BulletHeap::Install() {
#if defined(PB_BULLET_HEAP_OFF)
    return false;
#else
    std::lock_guard<std::mutex> lock(gLock);
    if (!gInstalled) {
        btAlignedAllocSetCustom(&BulletAlloc, &BulletFree);
        gInstalled = true;
        NewChunk(kChunkBytes);
    }
    return true;
#endif
}

bool BulletHeap::installed() {
    std::lock_guard<std::mutex> lock(gLock);
    return gInstalled;
}

BulletHeap::Counters BulletHeap::counters() {
    std::lock_guard<std::mutex> lock(gLock);
    return gCounters;
}

bool BulletHeap::Reserve(size_t bytes) {
    std::lock_guard<std::mutex> lock(gLock);
    if (!gInstalled) return false;  // Bullet takes its memory from the C heap itself
    const size_t want = std::max(bytes, static_cast<size_t>(gCounters.carvedBytes / 2));
    if (gRoomBytes >= want) return false;
    return NewChunk(std::max(kChunkBytes, want));
}

size_t BulletHeap::RoomBytes() {
    std::lock_guard<std::mutex> lock(gLock);
    return gRoomBytes;
}

size_t BulletHeap::ClassBytes(size_t size) {
    const int c = ClassOf(size);
    return c == kLarge ? 0 : BytesOf(c);
}

void* BulletHeap::Allocate(size_t size) {
    const int c = ClassOf(size);
    std::lock_guard<std::mutex> lock(gLock);
    void* raw = nullptr;
    if (c != kLarge && gFree[c]) {
        FreeBlock* b = gFree[c];
        gFree[c] = b->next;
        raw = reinterpret_cast<char*>(b) - sizeof(Header);
        ++gCounters.reused;
    } else if (c == kLarge) {
        raw = std::malloc(sizeof(Header) + size);
        if (!raw) return nullptr;
        ++gCounters.heapBlocks;
        ++gCounters.largeBlocks;
    } else {
        const size_t stride = sizeof(Header) + BytesOf(c);
        if (gRoomBytes < stride && !NewChunk(std::max(kChunkBytes, stride))) return nullptr;
        raw = gRoom;
        gRoom += stride;
        gRoomBytes -= stride;
        gCounters.carvedBytes += stride;
        ++gCounters.carved;
    }
    auto* h = static_cast<Header*>(raw);
    h->sizeClass = c;
    h->tag = kTag;
    ++gCounters.inUse;
    return static_cast<char*>(raw) + sizeof(Header);
}

void BulletHeap::Free(void* block) {
    if (!block) return;
    auto* h = reinterpret_cast<Header*>(static_cast<char*>(block) - sizeof(Header));
    std::lock_guard<std::mutex> lock(gLock);
    if (h->tag != kTag) std::abort();  // not one of ours: a block from before the hook, or a stray free
    --gCounters.inUse;
    if (h->sizeClass == kLarge) {
        h->tag = 0;
        std::free(h);
        return;
    }
    auto* b = static_cast<FreeBlock*>(block);
    b->next = gFree[h->sizeClass];
    gFree[h->sizeClass] = b;
}

}  // namespace pb
