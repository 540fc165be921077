#include "game/world/staircase_sector.h"

#include <string>

#include "engine/core/log.h"
#include "engine/render/text/text_mesh.h"
#include "game/events/staircase_sector_event_spawner.h"

namespace kelvane {

void StaircaseSector::Init(int sectorId) {
    if (sectorId == currentSectorId) return;
    currentSectorId = sectorId;
    floorStart = 2 * sectorId - 1;
    floorEnd = 2 * sectorId;

    if (auto* label = floorNumber_0.get()) label->text = std::to_string(floorStart);
    if (auto* label = floorNumber_1.get()) label->text = std::to_string(floorEnd);

    if (auto* spawner = eventSpawner_0.get()) spawner->Init(floorStart);
    if (auto* spawner = eventSpawner_1.get()) spawner->Init(floorEnd);

    ostrel::Debug::Log("[Sector] Init; ID: " + std::to_string(sectorId) + " | Floors: " + std::to_string(floorStart) +
                       "–" + std::to_string(floorEnd));
}

}  // namespace kelvane
