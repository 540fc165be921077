// game/player/entrance_door.cpp
#include "game/player/entrance_door.h"

#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/render/mesh_renderer.h"
#include "game/content/stair_layout.h"
#include "game/content/stair_materials.h"
#include "game/content/stair_meshes.h"
#include "game/player/game_layers.h"
#include "game/player/interactables.h"

namespace kelvane {

namespace {

void BuildEntranceDoor(ostrel::GameObject& door) {
    SetUpGameLayers();
    door.SetTag("Entrance_Door");
    door.SetLayer(kInteractLayer);
    door.AddComponent<EntranceDoorCntrl>();
    door.AddComponent<ostrel::MeshRenderer>(content::Entrance().door, content::Materials().rust);
    door.AddComponent<ostrel::BoxCollider>(ostrel::Vec3{0, 1.1f, content::kLobbyZMin + 0.06f},
                                           ostrel::Vec3{1.16f, 2.2f, 0.1f});
}

}  // namespace

const ostrel::Prefab& EntranceDoorPrefab() {
    static const ostrel::Prefab prefab{kEntranceDoorPrefab, BuildEntranceDoor};
    return prefab;
}

}  // namespace kelvane
