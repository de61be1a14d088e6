/*
 * Gives each object a slot in the shared table and a generation that changes at birth and death,
 * so old handles stop matching.
 */
#include "platform/core/Object.h"

namespace pb {
namespace {
std::vector<uint32_t>& FreeSlots() {
    static std::vector<uint32_t> free;
    return free;
}
}  // namespace

Object::Object() {
    auto& slots = Slots();
    auto& free = FreeSlots();
    if (!free.empty()) {
        slot_ = free.back();
        free.pop_back();
    } else {
        slot_ = static_cast<uint32_t>(slots.size());
        slots.push_back({});
    }
    Slot& s = slots[slot_];
    // Skips 0, the unset mark: 4294967295 wraps to 1. A new slot gets 1, destruction makes it 2,
    // the next object 3.
    s.gen = s.gen + 1 == 0 ? 1 : s.gen + 1;
    s.object = this;
    gen_ = s.gen;
    ++created_;
}

Object::~Object() {
    Slot& s = Slots()[slot_];
    s.object = nullptr;
    s.gen += 1;  // every Ref to this object now reads empty
    if (s.gen == 0) s.gen = 1;
    FreeSlots().push_back(slot_);
}

}  // namespace pb
