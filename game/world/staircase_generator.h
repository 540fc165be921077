// game/world/staircase_generator.h — the endless staircase: a pool of five sectors.
// Shallow layout (floors 0–4): the start sector and pool objects 0–3 as sectors 1–4, pool
// object 4 hidden. Deep layout (floor 5 on): start sector hidden, all five pool objects present
// as sectors currentBaseSectorId .. +4, the player's sector always at pool index 2; each floor
// change moves at most one sector from one end of the pool to the other (ShiftDown / ShiftUp).
// The floor counter drives it through SetActiveFloor; read that first. Sector N stands at local
// (0, sectorOffset × (N − 1), 0) under staircaseRoot. Also sets the wall dirt and blood targets.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/prefab.h"
#include "engine/core/ref.h"
#include "engine/core/scene_instance.h"

namespace ostrel {
class GameObject;
class Transform;
}  // namespace ostrel

namespace kelvane {

class StaircaseGenerator : public ostrel::Component {
public:
    // Starts after the game manager (which builds the event registry) and before everything else.
    static constexpr int kExecutionOrder = -50;

    ostrel::Ref<ostrel::GameObject> startSector;   // scene-set: the entrance structure
    ostrel::Prefab staircaseSectorPrefab;          // scene-set: carries a StaircaseSector
    ostrel::Ref<ostrel::Transform> staircaseRoot;  // scene-set: parent of the pooled sectors
    float sectorOffset = -7.0f;                    // scene units from one sector to the next
    static constexpr int poolSize = 5;
    int dirtMinFloor = 2;
    int bloodMinFloor = 3;
    float dirtCoefficient = 0.1f;
    float bloodCoefficient = 0.15f;
    float dirtLerpSpeed = 1.0f;
    float bloodLerpSpeed = 1.0f;
    static constexpr int shiftThresholdFloor = 5;             // floors from here on use the deep layout
    std::vector<ostrel::Ref<ostrel::GameObject>> sectorPool;  // deep layout: ascending sectors
    int currentFloor = 0;
    int currentBaseSectorId = 1;

    // The live generator, or nullptr.
    static ostrel::SceneInstance<StaircaseGenerator> Instance;

    // The player is now on `floor` (negative counts as 0). Called by the floor counter on change.
    void SetActiveFloor(int floor);
    // Told every floor change (scene-set: the game manager counts the floors completed).
    std::function<void(int floor)> onActiveFloor;
    // Sets both overlay amounts at once, without a transition.
    void ForceTextureOverlays(float dirtAmount, float bloodAmount);
    // Starts transitions back to the floor-based targets of currentFloor.
    void ResetTextureOverlays();

    // The floor-based overlay targets (clamped to 0..1).
    float DirtTarget(int floor) const;
    float BloodTarget(int floor) const;
    // True while the deep layout is shown (start sector hidden, all five sectors present).
    bool deepLayout() const { return deepLayout_; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

protected:
    void SetupInitialSectors();
    void RenderLowFloors();
    void RenderHighFloors(int floor);
    void ActivateSector(int poolIndex, int sectorId);
    void ShiftDown();
    void ShiftUp();
    void UpdateTextureOverlays(int floor);

private:
    ostrel::Vec3 SectorPosition(int sectorId) const;
    bool deepLayout_ = false;  // mirrors "start sector hidden"
};

}  // namespace kelvane
