#pragma once
// Helpers for the engine's lists that keep their heap blocks from frame to frame, so that a
// frame that creates nothing takes nothing from the heap.
#include <cstddef>
#include <vector>

namespace pb::detail {

// Moves `queue` out into `out` for processing while keeping the capacity of both buffers:
// `spare` is the buffer from the previous round (empty), and becomes the new queue.
template <class T> void TakeQueue(std::vector<T>& queue, std::vector<T>& spare, std::vector<T>& out) {
    out.swap(spare);
    out.clear();
    out.swap(queue);
}

// Gives a processed buffer back as the spare one (the larger of the two is kept).
template <class T> void ReturnQueue(std::vector<T>& spare, std::vector<T>& used) {
    used.clear();
    if (used.capacity() > spare.capacity()) spare.swap(used);
}

// Grows the room of `v` to at least `want`, with half as much again (a scene that keeps
// growing does not pay for it in every frame that creates something).
template <class T> void Room(std::vector<T>& v, size_t want) {
    if (v.capacity() < want) v.reserve(want + want / 2);
}

}  // namespace pb::detail
