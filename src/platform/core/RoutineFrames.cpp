#include "platform/core/RoutineFrames.h"

#include "platform/core/Routine.h"

#include <algorithm>
#include <cstdlib>
#include <new>

// Under AddressSanitizer every frame is its own heap block, so the sanitizer sees each one.
#if defined(__SANITIZE_ADDRESS__)
#define PB_ROUTINE_FRAMES_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PB_ROUTINE_FRAMES_OFF 1
#endif
#endif

namespace pb {

namespace {

struct FreeBlock {
    FreeBlock* next;
};

constexpr std::size_t kClasses = RoutineFrames::kMaxPooled / RoutineFrames::kGranule;

struct Lists {
    FreeBlock* head[kClasses] = {};
    std::size_t count[kClasses] = {};
    // Chunks taken, each linked through its first bytes. They are never freed: a routine
    // destroyed during teardown after this thread's storage has gone still finds its frame.
    void* chunks = nullptr;
    std::size_t chunkCount = 0;
    char* room = nullptr;
    std::size_t roomBytes = 0;
    std::size_t carvedBytes = 0;

    bool NewChunk(std::size_t bytes) {
        // The link to the previous chunk takes the first granule (frames stay 64-byte apart).
        auto* c = static_cast<char*>(std::malloc(bytes + RoutineFrames::kGranule));
        if (!c) return false;
        *reinterpret_cast<void**>(c) = chunks;
        chunks = c;
        ++chunkCount;
        room = c + RoutineFrames::kGranule;
        roomBytes = bytes;
        return true;
    }
};

Lists& ThreadLists() {
    thread_local Lists lists;
    return lists;
}

// Size class of a frame: 0 for 1..64 bytes, 1 for 65..128, ...
std::size_t ClassOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / RoutineFrames::kGranule; }

}  // namespace

bool RoutineFrames::Pooled() {
#if defined(PB_ROUTINE_FRAMES_OFF)
    return false;
#else
    return true;
#endif
}

void* RoutineFrames::Allocate(std::size_t size) {
    if (!Pooled() || size > kMaxPooled) return ::operator new(size);
    const std::size_t c = ClassOf(size);
    Lists& l = ThreadLists();
    if (FreeBlock* b = l.head[c]) {
        l.head[c] = b->next;
        --l.count[c];
        return b;
    }
    const std::size_t bytes = (c + 1) * kGranule;
    if (l.roomBytes < bytes && !l.NewChunk(kChunkBytes)) throw std::bad_alloc();
    void* p = l.room;
    l.room += bytes;
    l.roomBytes -= bytes;
    l.carvedBytes += bytes;
    return p;
}

void RoutineFrames::Free(void* p, std::size_t size) noexcept {
    if (!p) return;
    if (!Pooled() || size > kMaxPooled) {
        ::operator delete(p);
        return;
    }
    const std::size_t c = ClassOf(size);
    Lists& l = ThreadLists();
    auto* b = static_cast<FreeBlock*>(p);
    b->next = l.head[c];
    l.head[c] = b;
    ++l.count[c];
}

bool RoutineFrames::Reserve(std::size_t bytes) {
    if (!Pooled()) return false;
    Lists& l = ThreadLists();
    const std::size_t want = std::max(bytes, l.carvedBytes / 2);
    if (l.roomBytes >= want) return false;
    return l.NewChunk(std::max(kChunkBytes, want));
}

std::size_t RoutineFrames::Held() {
    const Lists& l = ThreadLists();
    std::size_t n = 0;
    for (std::size_t c = 0; c < kClasses; ++c) n += l.count[c];
    return n;
}

std::size_t RoutineFrames::RoomBytes() { return ThreadLists().roomBytes; }
std::size_t RoutineFrames::Chunks() { return ThreadLists().chunkCount; }

void* Routine::promise_type::operator new(std::size_t size) { return RoutineFrames::Allocate(size); }
void Routine::promise_type::operator delete(void* p, std::size_t size) noexcept { RoutineFrames::Free(p, size); }

}  // namespace pb
