// engine/core/ref.cpp — the process-wide slot table behind Ref<T>.
// Slot 0 is never used (a zero slot means "null"). Freed slots are reused with a new generation,
// so a stale (slot, generation) pair never resolves again. Main thread only.
#include "engine/core/ref.h"

#include <vector>

namespace ostrel {
namespace {
struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};
std::vector<Slot>& Slots() {
    static std::vector<Slot> slots(1);
    return slots;
}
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
        slot_ = uint32_t(slots.size());
        slots.push_back({});
        // Room for every slot to be freed at once: destroying objects never grows the list.
        if (free.capacity() < slots.capacity()) free.reserve(slots.capacity());
    }
    slots[slot_].object = this;
    generation_ = slots[slot_].generation;
}

Object::~Object() { InvalidateRefs(); }

void Object::InvalidateRefs() {
    if (released_) return;
    released_ = true;
    auto& s = Slots()[slot_];
    s.object = nullptr;
    ++s.generation;
    if (s.generation == 0) s.generation = 1;
    FreeSlots().push_back(slot_);
}

Object* Object::Resolve(uint32_t slot, uint32_t generation) {
    auto& slots = Slots();
    if (slot == 0 || slot >= slots.size()) return nullptr;
    const Slot& s = slots[slot];
    return s.generation == generation ? s.object : nullptr;
}

}  // namespace ostrel
