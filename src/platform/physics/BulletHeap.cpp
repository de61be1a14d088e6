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
// A class's free list is refilled with a run of up to kRunBlocks blocks, at most kRunBytes
// together (one block when a single block is larger).
constexpr size_t kRunBlocks = 32;
constexpr size_t kRunBytes = 16 * 1024;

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
        // A run of blocks of this class in one heap block: the first is handed out, the
        // rest go to the free list (a crowd that grows by one contact pair a step then
        // reaches the heap once per run, not once per pair).
        const size_t stride = sizeof(Header) + BytesOf(c);
        const size_t count = std::max<size_t>(1, std::min<size_t>(kRunBlocks, kRunBytes / stride));
        auto* run = static_cast<char*>(std::malloc(stride * count));
        if (!run) return nullptr;
        ++gCounters.heapBlocks;
        for (size_t i = count; i-- > 1;) {
            char* blockRaw = run + i * stride;
            auto* h = reinterpret_cast<Header*>(blockRaw);
            h->sizeClass = c;
            h->tag = kTag;
            auto* b = reinterpret_cast<FreeBlock*>(blockRaw + sizeof(Header));
            b->next = gFree[c];
            gFree[c] = b;
        }
        raw = run;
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
