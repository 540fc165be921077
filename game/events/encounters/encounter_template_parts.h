// game/events/encounters/encounter_template_parts.h — the pieces every encounter template is
// built from: its trigger volume and its named points, both written in the floor's own space
// (encounter_layout.h) and placed in the event's local space.
#pragma once

#include <string>

#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "game/events/encounters/encounter_layout.h"

namespace kelvane::encounter_parts {

// The event's trigger volume over `box`.
inline void AddTrigger(ostrel::GameObject& root, const encounter_layout::Box& box) {
    auto& volume = root.AddComponent<ostrel::BoxCollider>(encounter_layout::Local(box.centre), box.size);
    volume.isTrigger = true;
}

// A named point of the template at `floorPoint`, turned by `rotation`.
inline ostrel::Transform& Marker(ostrel::GameObject& root, const std::string& name, ostrel::Vec3 floorPoint,
                                 ostrel::Quat rotation = ostrel::Quat::Identity()) {
    auto& go = ostrel::GameObject::Create(name, &root.transform());
    go.transform().SetLocalPosition(encounter_layout::Local(floorPoint));
    go.transform().SetLocalRotation(rotation);
    return go.transform();
}

}  // namespace kelvane::encounter_parts
