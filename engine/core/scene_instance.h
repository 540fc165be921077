// engine/core/scene_instance.h — the one live object of a kind that others reach by name
// (the game manager, the ambience, the screen overlay, ...): `T::Instance`.
//
//   class CamOverlay : public ostrel::Component {
//   public:
//       static ostrel::SceneInstance<CamOverlay> Instance;
//       void Awake() override { Instance.Claim(this); }
//       void OnDestroy() override { Instance.Release(this); }
//   };
//   ostrel::SceneInstance<CamOverlay> CamOverlay::Instance;      // in the .cpp
//
//   if (auto* o = CamOverlay::Instance.get()) o->Flash();        // callers
//
// It holds a Ref, so it reads as null once the object is destroyed even before OnDestroy ran
// (scene change, Destroy of a parent). Release only clears its own claim, so an old instance
// destroyed after a new one claimed does not unset the new one. Claim is "newest wins"; for a
// kind that must stay unique use ClaimReplacing (the older object is destroyed) or KeepFirst
// (the newer one destroys itself and returns false: its Awake stops there).
// Moving from the plain `static ostrel::Ref<T> Instance;` form: change the type and replace
// `Instance = this` / `if (Instance.get() == this) Instance = nullptr` with Claim / Release;
// `.get()`, `->` and `if (T::Instance)` read as before, and `T::Instance()` is a synonym of get().
#pragma once

#include "engine/core/core.h"

namespace ostrel {

template <class T> class SceneInstance {
public:
    T* get() const { return ref_.get(); }
    T* operator->() const { return ref_.get(); }
    T& operator*() const { return *ref_.get(); }
    T* operator()() const { return ref_.get(); }
    explicit operator bool() const { return ref_.get() != nullptr; }

    // `self` becomes the instance (a live older one stays alive but is no longer reached).
    void Claim(T* self) { ref_ = self; }
    // `self` becomes the instance; a live older one's object is destroyed.
    void ClaimReplacing(T* self) {
        if (T* old = ref_.get(); old && old != self) Destroy(&old->gameObject());
        ref_ = self;
    }
    // The first instance stays: a later one destroys its own object and gets false.
    bool KeepFirst(T* self) {
        if (T* old = ref_.get(); old && old != self) {
            Destroy(&self->gameObject());
            return false;
        }
        ref_ = self;
        return true;
    }
    // Called from OnDestroy: clears the instance when it is still `self`.
    void Release(const T* self) {
        if (ref_.get() == self) ref_ = nullptr;
    }
    // Forgets whichever instance there is (tests resetting the game's statics).
    void Reset() { ref_ = nullptr; }

private:
    Ref<T> ref_;
};

}  // namespace ostrel
