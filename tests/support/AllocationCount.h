#pragma once
// Counting heap requests in a test. A test executable that uses this defines the allocation
// functions it wants counted (malloc and friends, or operator new) in one of its files and
// calls Count() in each; AllocationsIn(f) then tells how many requests `f` made. Under
// AddressSanitizer, which brings its own allocator, nothing is replaced and such tests skip
// themselves (PB_COUNTS_ALLOCATIONS is 0).
#include <atomic>

#if defined(__SANITIZE_ADDRESS__)
#define PB_COUNTS_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PB_COUNTS_ALLOCATIONS 0
#endif
#endif
#ifndef PB_COUNTS_ALLOCATIONS
#define PB_COUNTS_ALLOCATIONS 1
#endif

namespace pb::test::allocations {

inline std::atomic<bool> counting{false};
inline std::atomic<long> count{0};

inline void Count() {
    if (counting.load(std::memory_order_relaxed)) count.fetch_add(1, std::memory_order_relaxed);
}

// Heap requests made while `f` runs.
template <class F> long AllocationsIn(F&& f) {
    count = 0;
    counting = true;
    f();
    counting = false;
    return count.load();
}

}  // namespace pb::test::allocations
