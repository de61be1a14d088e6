#include "platform/core/RoutineFrames.h"

#include "platform/core/Routine.h"

#include <new>

namespace pb {

namespace {

struct FreeBlock {
    FreeBlock* next;
};

constexpr std::size_t kClasses = RoutineFrames::kMaxPooled / RoutineFrames::kGranule;

struct Lists {
    FreeBlock* head[kClasses] = {};
    std::size_t count[kClasses] = {};
    ~Lists() {
        for (std::size_t c = 0; c < kClasses; ++c) {
            while (FreeBlock* b = head[c]) {
                head[c] = b->next;
                ::operator delete(b);
            }
        }
    }
};

Lists& ThreadLists() {
    thread_local Lists lists;
    return lists;
}

// Size class of a frame: 0 for 1..64 bytes, 1 for 65..128, ...
std::size_t ClassOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / RoutineFrames::kGranule; }

}  // namespace

void* RoutineFrames::Allocate(std::size_t size) {
    if (size > kMaxPooled) return ::operator new(size);
    const std::size_t c = ClassOf(size);
    Lists& l = ThreadLists();
    if (FreeBlock* b = l.head[c]) {
        l.head[c] = b->next;
        --l.count[c];
        return b;
    }
    return ::operator new((c + 1) * kGranule);
}

void RoutineFrames::Free(void* p, std::size_t size) noexcept {
    if (!p) return;
    if (size > kMaxPooled) {
        ::operator delete(p);
        return;
    }
    const std::size_t c = ClassOf(size);
    Lists& l = ThreadLists();
    if (l.count[c] >= kKeepPerClass) {
        ::operator delete(p);
        return;
    }
    auto* b = static_cast<FreeBlock*>(p);
    b->next = l.head[c];
    l.head[c] = b;
    ++l.count[c];
}

std::size_t RoutineFrames::Held() {
    const Lists& l = ThreadLists();
    std::size_t n = 0;
    for (std::size_t c = 0; c < kClasses; ++c) n += l.count[c];
    return n;
}

void* Routine::promise_type::operator new(std::size_t size) { return RoutineFrames::Allocate(size); }
void Routine::promise_type::operator delete(void* p, std::size_t size) noexcept { RoutineFrames::Free(p, size); }

}  // namespace pb
