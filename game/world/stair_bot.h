// game/world/stair_bot.h — a body that walks the stairwell on its own, like a player would.
// It moves the CharacterController on its object once per physics step along the StairPath of
// the floors it passes (landing, flight, half-landing, flight, next landing), down or up, one
// floor after another, until targetFloor (if set). It never reads the floor triggers: it knows
// its floor from the legs it has walked (the first from its height), so tests can check the
// triggers against it. Used by the game scene's --bot mode, tests, soak runs and benchmarks.
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace kelvane {

class StaircaseSector;

enum class BotMode { None, Descend, Ascend };

// "descend" / "ascend" → the mode; anything else → None.
BotMode ParseBotMode(std::string_view text);

class StairBot : public ostrel::Component {
public:
    BotMode mode = BotMode::None;
    float walkSpeed = 2.5f;       // horizontal units per second
    float turnSpeed = 540.0f;     // degrees per second
    float gravity = 20.0f;        // units per second²
    float arriveRadius = 0.08f;   // a waypoint counts as reached this close (horizontally)
    int targetFloor = -1;         // stop on reaching this floor; −1 walks on forever
    bool endRunAtTarget = false;  // reaching targetFloor ends the run (Application::Quit)

    // The floor whose landing the bot last stood on.
    int floor() const { return floor_; }
    // Not walking: no mode, target reached, or the top of the stairs reached going up.
    bool idle() const { return mode == BotMode::None || path_.empty(); }
    // Legs walked since the bot started (one per floor).
    int legsWalked() const { return legs_; }
    // Changes direction and target. Reversing mid-leg walks back to the landing the leg started
    // from; otherwise the next leg is planned from the floor the bot stands on.
    void Walk(BotMode newMode, int newTargetFloor = -1);

    void Start() override;
    void FixedUpdate() override;

    // Scripted obstacles standing in the stairwell right now (a fake wall across a flight): the
    // bot waits at them like a player would, without reporting itself stuck.
    static inline int scriptedBlocks = 0;

private:
    bool PlanLeg();
    bool FindAscent(int floor, std::vector<ostrel::Vec3>& out);
    bool AscentFromKnownSectors(int floor, std::vector<ostrel::Vec3>& out) const;
    std::vector<ostrel::Vec3> path_;
    // The stairwell's sectors, active or not (pooled sectors live as long as the scene); looked
    // for again only when the number of components has changed since the last look (or after
    // a second of failed tries).
    std::vector<ostrel::Ref<StaircaseSector>> sectors_;
    size_t componentsAtLook_ = size_t(-1);
    int triesSinceLook_ = 0;
    size_t next_ = 0;
    int floor_ = 0;
    int legFloor_ = 0;  // where the current leg ends
    int legs_ = 0;
    float verticalSpeed_ = 0;
    float stuckTimer_ = 0;
    bool stuckReported_ = false;
    bool started_ = false;
};

}  // namespace kelvane
