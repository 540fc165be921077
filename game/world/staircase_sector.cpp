#include "game/world/staircase_sector.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/render_module.h"
#include "engine/render/text/text_mesh.h"
#include "game/events/staircase_sector_event_spawner.h"

namespace kelvane {

void StaircaseSector::Init(int sectorId) {
    if (sectorId == currentSectorId) return;
    currentSectorId = sectorId;
    floorStart = 2 * sectorId - 1;
    floorEnd = 2 * sectorId;

    // The numbers are laid out and uploaded now, while the sector is built, rather than in the
    // first frame that sees them (the landing may come into view several frames later).
    for (auto [label, number] :
         {std::pair{floorNumber_0.get(), floorStart}, std::pair{floorNumber_1.get(), floorEnd}}) {
        if (!label) continue;
        label->text = std::to_string(number);
        label->ForceMeshUpdate();
        ostrel::RenderModule::UploadMeshes(label->gameObject());
    }

    if (auto* spawner = eventSpawner_0.get()) spawner->Init(floorStart);
    if (auto* spawner = eventSpawner_1.get()) spawner->Init(floorEnd);

    ostrel::Debug::Log("[Sector] Init; ID: " + std::to_string(sectorId) + " | Floors: " + std::to_string(floorStart) +
                       "–" + std::to_string(floorEnd));
}

}  // namespace kelvane
