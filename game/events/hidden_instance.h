// game/events/hidden_instance.h — a copy of a template built ahead of time and kept hidden until
// an event shows it.
// An event that brings something into view mid-play (a creature stepping out of the dark)
// prepares it while its floor is built: Prepare makes the copy (its Awake and OnEnable run
// then), binds its animators and poses its skinned bodies once, and switches it off. Show places
// it and switches it on; Hide switches it off again and keeps it for the next Show; Release
// destroys it (the owning event calls it when it goes, and the copy then goes with it). Showing,
// hiding and showing again allocate nothing once prepared.
// While hidden the copy is inactive: lookups that skip inactive objects (FindObjectsOfType, the
// renderers) do not see it, so a hidden creature is as absent as one never made.
#pragma once

#include "engine/core/math.h"
#include "engine/core/prefab.h"
#include "engine/core/ref.h"

namespace ostrel {
class GameObject;
class Transform;
}  // namespace ostrel

namespace kelvane {

class HiddenInstance {
public:
    // Builds a hidden copy of `prefab` under `parent` (the scene's top level without one), at
    // that parent's origin; an earlier copy is destroyed first.
    ostrel::GameObject* Prepare(const ostrel::Prefab& prefab, ostrel::Transform* parent = nullptr);
    // Places the copy at a world pose and switches it on; null when there is none (never
    // prepared, or destroyed by someone else).
    ostrel::GameObject* Show(ostrel::Vec3 position, ostrel::Quat rotation);
    // Switches the copy off, kept for the next Show.
    void Hide();
    // Destroys the copy.
    void Release();

    // The copy from Show until Hide, while it exists (switched off by someone else it still
    // counts as shown: only Hide hides it).
    ostrel::GameObject* shown() const;
    // The copy, shown or hidden, while it exists.
    ostrel::GameObject* held() const;
    // The template the copy was made from (null when there is none).
    const ostrel::Prefab* preparedFrom() const { return held() ? from_ : nullptr; }

private:
    ostrel::Ref<ostrel::GameObject> object_;
    const ostrel::Prefab* from_ = nullptr;
    bool shown_ = false;
};

}  // namespace kelvane
