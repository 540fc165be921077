// engine/core/ref.h — the object base and weak references.
// Every GameObject and Component is an Object with a slot in one process-wide table. A Ref<T>
// stores (slot, generation); when the target is destroyed the slot's generation moves on, so a
// stale Ref reads as null and never dangles. `if (ref)` is the "still exists" test.
// Refs never own. The table is never reset (not even between harness engines), so a Ref from an
// earlier engine can never alias a new object.
#pragma once

#include <cstdint>
#include <type_traits>

namespace ostrel {

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint32_t slot() const { return slot_; }
    uint32_t generation() const { return generation_; }

    // Resolves a (slot, generation) pair; nullptr when that object is gone.
    static Object* Resolve(uint32_t slot, uint32_t generation);

protected:
    // Makes every Ref to this object null at once (called at destruction, before OnDestroy
    // callbacks of later objects can observe it).
    void InvalidateRefs();

private:
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
    bool released_ = false;
};

template <typename T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Reset(p); }
    Ref(T& p) { Reset(&p); }
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>> Ref(const Ref<U>& o) {
        Reset(static_cast<T*>(o.get()));
    }

    T* get() const {
        if (!slot_) return nullptr;
        Object* o = Object::Resolve(slot_, generation_);
        return o ? static_cast<T*>(ptr_) : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    void Reset(T* p = nullptr) {
        if (!p) {
            slot_ = 0;
            generation_ = 0;
            ptr_ = nullptr;
            return;
        }
        const Object* o = static_cast<const Object*>(p);
        slot_ = o->slot();
        generation_ = o->generation();
        ptr_ = p;
    }

private:
    T* ptr_ = nullptr;  // valid only while (slot_, generation_) resolves
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace ostrel
