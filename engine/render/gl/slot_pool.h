// engine/render/gl/slot_pool.h — engine-internal: the table behind every kind of GPU upload.
// Meshes, textures and render targets each keep their GPU record in a slot named by the CPU
// object's `gpuHandle` (slot index + 1, 0 for none). A slot belongs to the object whose
// address its record's `owner` holds, so a handle left on a copied or destroyed object is
// simply not found. Freed slots are reused before the table grows; records live in a deque so
// pointers handed out during a frame stay valid while more are added. A record with a Clear()
// member is emptied by it rather than replaced, so the storage it holds (a mesh's sub-mesh list)
// serves the slot's next owner: uploading again a mesh whose record was freed allocates nothing.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <vector>

namespace ostrel::gl {

template <class Record> class SlotPool {
public:
    using Owner = decltype(Record::owner);

    // The record `handle` names while it still belongs to `owner`, else nullptr.
    Record* Find(uint32_t handle, const void* owner) {
        if (handle == 0 || handle > records_.size() || records_[handle - 1].owner != owner) return nullptr;
        return &records_[handle - 1];
    }
    // A fresh record owned by `owner` (a freed slot when there is one); returns its handle.
    uint32_t Allocate(Owner owner) {
        uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = uint32_t(records_.size());
            records_.emplace_back();
            // Room for every slot to be freed at once: freeing never grows the list.
            if (free_.capacity() < records_.size()) free_.reserve(records_.size() * 2);
        }
        Reset(records_[index]);
        records_[index].owner = owner;
        return index + 1;
    }
    // Empties slot `index` and makes it available again (the caller has deleted its GL objects).
    // An already empty slot stays as it is, so freeing twice is harmless.
    void Free(uint32_t index) {
        if (!records_[index].owner) return;
        Reset(records_[index]);
        free_.push_back(index);
    }
    void Clear() {
        records_.clear();
        free_.clear();
    }
    // Makes `count` free slots ahead of need, each readied by `prepare` (room in its storage):
    // uploads during play then take one instead of growing the table.
    template <class Prepare> void Reserve(uint32_t count, Prepare prepare) {
        // Room for every slot to be freed at once, as Allocate keeps it.
        free_.reserve(std::max(free_.capacity(), size_t(records_.size()) + count));
        for (uint32_t i = 0; i < count; ++i) {
            records_.emplace_back();
            prepare(records_.back());
            free_.push_back(uint32_t(records_.size() - 1));
        }
        // Handed out from the first made on.
        std::reverse(free_.end() - long(count), free_.end());
    }

    uint32_t size() const { return uint32_t(records_.size()); }
    Record& operator[](uint32_t index) { return records_[index]; }
    auto begin() { return records_.begin(); }
    auto end() { return records_.end(); }

private:
    static void Reset(Record& r) {
        if constexpr (requires { r.Clear(); }) r.Clear();
        else r = Record{};
    }

    std::deque<Record> records_;
    std::vector<uint32_t> free_;
};

}  // namespace ostrel::gl
