/*
 * Keeps a fixed set of sector objects standing for an endless stairwell by moving and renumbering
 * them instead of creating more. Start fills the pool and lays out the first floors; after that
 * SetActiveFloor carries each change through the overlays, the callback and then the layout.
 * ActivateSector places a pool object at an absolute sector number, while ShiftDown and ShiftUp
 * rotate the pool by one. In the deep layout pool index i must stand for sector
 * currentBaseSectorId + i, so the pool order and the base change together.
 */
#include "game/world/staircase_generator.h"

#include <algorithm>
#include <string>

#include "engine/core/frame_stats.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "game/effects/material_overlay_cntrl.h"
#include "game/world/staircase_sector.h"

namespace kelvane {

ostrel::SceneInstance<StaircaseGenerator> StaircaseGenerator::Instance;

void StaircaseGenerator::Awake() { Instance.Claim(this); }

void StaircaseGenerator::OnDestroy() { Instance.Release(this); }

void StaircaseGenerator::Start() {
    ostrel::Transform* root = staircaseRoot.get();
    if (!staircaseSectorPrefab) ostrel::Debug::LogWarning("[Gen] No sector template set: the pool stays empty");
    for (int i = 0; staircaseSectorPrefab && i < poolSize; ++i) {
        ostrel::GameObject& sector = ostrel::InstantiateLocal(staircaseSectorPrefab, root);
        sector.SetName("staircaseSector_" + std::to_string(i));
        // Pooled objects start hidden; SetupInitialSectors then shows all but the last.
        sector.SetActive(false);
        sectorPool.emplace_back(&sector);
    }
    ostrel::Debug::Log("[Gen] Sector pool ready (Size: " + std::to_string(poolSize) + ")");
    SetupInitialSectors();
}

ostrel::Vec3 StaircaseGenerator::SectorPosition(int sectorId) const {
    // Sector 1 stands at the root's origin; with the default offset of −7, sector 3 stands at 7 ×
    // 2 = 14 units below it.
    return {0.0f, sectorOffset * float(sectorId - 1), 0.0f};
}

void StaircaseGenerator::SetupInitialSectors() {
    deepLayout_ = false;
    if (auto* start = startSector.get()) start->SetActive(true);
    for (int i = 0; i < poolSize - 1; ++i) ActivateSector(i, i + 1);
    if (!sectorPool.empty())
        if (auto* last = sectorPool.back().get()) last->SetActive(false);
    ostrel::Debug::Log("[Gen] Sectors initialized");
}

void StaircaseGenerator::SetActiveFloor(int floor) {
    // A floor change lays out sectors: the frame report books its allocations apart.
    ostrel::FrameStats::MarkBuildFrame();
    floor = std::max(floor, 0);
    // Stored before the callback runs, so code called from onActiveFloor already reads the new
    // floor, although the sectors are still laid out for the old one.
    currentFloor = floor;
    UpdateTextureOverlays(floor);
    if (onActiveFloor) onActiveFloor(floor);
    if (floor < shiftThresholdFloor) RenderLowFloors();
    else RenderHighFloors(floor);
    ostrel::Debug::Log("[Gen] Active floor: " + std::to_string(floor));
}

void StaircaseGenerator::RenderLowFloors() {
    deepLayout_ = false;
    if (auto* start = startSector.get(); start && !start->activeSelf()) start->SetActive(true);
    // Going back from the deep layout may find the pool rotated; the numbers are given by index,
    // so whichever object is at 0 becomes sector 1. Objects that already have their number return
    // early from Init.
    for (int i = 0; i < poolSize - 1; ++i) ActivateSector(i, i + 1);
    if (!sectorPool.empty())
        if (auto* last = sectorPool.back().get(); last && last->activeSelf()) last->SetActive(false);
}

void StaircaseGenerator::RenderHighFloors(int floor) {
    // One less than the number of the sector holding the floor: floors 5 and 6 give 2 and belong
    // to sector 3.
    const int h = (floor - 1) / 2;
    // Entering the deep layout from the shallow floors (where the start sector is shown). The
    // layout is tracked here too, so a scene without a start sector still switches correctly.
    if (!deepLayout_) {
        deepLayout_ = true;
        if (auto* start = startSector.get()) start->SetActive(false);
        if (!sectorPool.empty())
            if (auto* last = sectorPool.back().get()) last->SetActive(true);
        // Puts the player's sector at index 2: floor 9 gives h = 4 and base 3, so the pool holds
        // sectors 3 to 7 and floor 9 is in sector 5.
        currentBaseSectorId = std::max(h, 2) - 1;
        for (int i = 0; i < poolSize; ++i) ActivateSector(i, currentBaseSectorId + i);
        return;
    }
    const int base = currentBaseSectorId;
    // The layout is centred when h equals base + 1. From base 1, floor 7 gives h = 3 and shifts
    // down; back on floor 6, h = 2 against base 2 shifts up. One call moves one sector at most, so
    // centring relies on floors changing in small steps.
    if (h >= base + 2) ShiftDown();
    else if (h + 1 < base + 2) ShiftUp();
}

void StaircaseGenerator::ShiftDown() {
    if (sectorPool.empty()) return;
    const int base = currentBaseSectorId;
    // Copied out before the erase, which destroys the pool's own entry. A reference whose object
    // is gone is still rotated, so the other indices stay in step.
    ostrel::Ref<ostrel::GameObject> moved = sectorPool.front();
    sectorPool.erase(sectorPool.begin());
    std::string name;
    if (auto* go = moved.get()) {
        go->transform().SetLocalPosition({0.0f, sectorOffset * float(base + poolSize - 1), 0.0f});
        if (auto* sector = go->GetComponent<StaircaseSector>()) sector->Init(base + poolSize);
        name = go->name();
    }
    sectorPool.push_back(moved);
    currentBaseSectorId = base + 1;
    ostrel::Debug::Log("[Gen] Shifted ↓ | BaseID: " + std::to_string(currentBaseSectorId) + " | Top: " + name);
}

void StaircaseGenerator::ShiftUp() {
    if (sectorPool.empty()) return;
    const int base = currentBaseSectorId;
    const int k = int(sectorPool.size()) - 1;
    ostrel::Ref<ostrel::GameObject> moved = sectorPool[size_t(k)];
    sectorPool.erase(sectorPool.begin() + k);
    if (auto* go = moved.get()) {
        // The same place SectorPosition(base − 1) gives. From floor 5 on h is at least 2, so a
        // base of 1 never shifts up and sector numbers stay at 1 or more.
        go->transform().SetLocalPosition({0.0f, sectorOffset * float(base - 2), 0.0f});
        if (auto* sector = go->GetComponent<StaircaseSector>()) sector->Init(base - 1);
    }
    sectorPool.insert(sectorPool.begin(), moved);
    currentBaseSectorId = base - 1;
    ostrel::Debug::Log("[Gen] Shifted ↑ | BaseID: " + std::to_string(currentBaseSectorId) +
                       " | Last: " + std::to_string(k));
}

void StaircaseGenerator::ActivateSector(int poolIndex, int sectorId) {
    if (poolIndex < 0 || poolIndex >= int(sectorPool.size())) return;
    ostrel::GameObject* go = sectorPool[size_t(poolIndex)].get();
    if (!go) return;
    // The frame report books this frame's allocations apart from the steady frames'.
    ostrel::FrameStats::MarkBuildFrame();
    if (!go->activeSelf()) go->SetActive(true);
    go->transform().SetLocalPosition(SectorPosition(sectorId));
    if (auto* sector = go->GetComponent<StaircaseSector>()) sector->Init(sectorId);
}

float StaircaseGenerator::DirtTarget(int floor) const {
    // With the defaults, floor 2 gives 0, floor 7 gives 0.5 and floor 12 onwards gives 1.
    return ostrel::Mathf::Clamp01(dirtCoefficient * float(floor - dirtMinFloor));
}

float StaircaseGenerator::BloodTarget(int floor) const {
    return ostrel::Mathf::Clamp01(bloodCoefficient * float(floor - bloodMinFloor));
}

void StaircaseGenerator::UpdateTextureOverlays(int floor) {
    auto* overlay = MaterialOverlayCntrl::Instance();
    if (!overlay) return;
    overlay->LerpDirtAmount(DirtTarget(floor), dirtLerpSpeed);
    overlay->LerpBloodAmount(BloodTarget(floor), bloodLerpSpeed);
}

void StaircaseGenerator::ForceTextureOverlays(float dirtAmount, float bloodAmount) {
    auto* overlay = MaterialOverlayCntrl::Instance();
    if (!overlay) return;
    // Holds until the next floor change or ResetTextureOverlays starts the floor-based transitions
    // again.
    overlay->SetDirtAmount(dirtAmount);
    overlay->SetBloodAmount(bloodAmount);
}

void StaircaseGenerator::ResetTextureOverlays() { UpdateTextureOverlays(currentFloor); }

}  // namespace kelvane
