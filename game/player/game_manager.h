// game/player/game_manager.h — the manager of one run in the game scene (start-up part only).
// Its start-up rebuilds the scripted-event registry before the staircase generator numbers its
// first sectors (kExecutionOrder orders the two starts) and resets the run's deepest floor;
// UpdateFloorsCompleted raises that floor on every floor change. Pause, settings, the run timer
// and the end of a run belong here too and are added with the player and menus.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/scene_instance.h"

namespace kelvane {

class GameManager : public ostrel::Component {
public:
    // Before the staircase generator (-50), whose sectors read the event registry.
    static constexpr int kExecutionOrder = -100;

    // Deepest floor reached in the current or last run; outlives the game scene.
    static inline int32_t FloorsCompleted = 0;

    // The live manager, or nullptr.
    static ostrel::SceneInstance<GameManager> Instance;

    // Raises FloorsCompleted to floorCount when deeper; never lowers it.
    void UpdateFloorsCompleted(int floorCount);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // End of a run (game_manager_run.cpp): counts the attempt, raises the best depth (sent to
    // the leaderboard when beaten), saves the record and opens the game-over scene (the game
    // scene again while no game-over scene is registered).
    void GameOver();
    // While locked, the pause panel cannot open (the death sequence locks it).
    void PauseLockState(bool locked) { pauseLocked = locked; }
    bool pauseLocked = false;
};

}  // namespace kelvane
