// game/events/encounters/rush_event.h — the entity races along the stairs; touching it is death.
// It fades in at the first path point, stares at the player while the alarm starts (heartbeat,
// chase sting, a glitch and a flicker that last the whole chase, the warning of which way to
// run), holds for a moment, then races through the remaining path points. Whenever the camera is
// within thresholdDistance of it, after the fade-in, it lunges into the player's face and the run
// ends. A player who keeps away sees it fade at the end of its path: one more glitch, the
// flashlight dark for 0.3 s, back with a flicker.
// FrontRushEvent comes up from below, ahead of a descending player ("run back!");
// BackRushEvent comes down from behind ("run forward!").
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "game/events/encounters/encounter_event.h"

namespace kelvane {

class RushEvent : public EncounterEvent {
public:
    // --- template-set ---
    std::vector<ostrel::Ref<ostrel::Transform>> pathPoints;  // [0] appears, then runs through [1..]
    ostrel::Vec2 delayInterval{2, 4};                        // the hold before the rush (min, max)
    float rushSpeed = 20.0f;
    float thresholdDistance = 1.0f;  // catch distance, camera to entity
    float fadeDuration = 1.0f;
    ostrel::AudioClipPtr chaseClip;

    // For tests and tools: the rush is over (after the vanish or the lunge).
    bool finished() const { return finished_; }
    bool caught() const { return triggeredGameOver_; }

protected:
    void ActivateEvent() override;
    ostrel::Routine RushRoutine();
    virtual const std::array<std::string_view, 4>& WarningTable() const = 0;
    virtual std::string_view DeathKey() const = 0;

private:
    bool triggeredGameOver_ = false;
    bool finished_ = false;
    bool started_ = false;
};

class FrontRushEvent : public RushEvent {
protected:
    const std::array<std::string_view, 4>& WarningTable() const override;
    std::string_view DeathKey() const override { return "rush_front"; }
};

class BackRushEvent : public RushEvent {
protected:
    const std::array<std::string_view, 4>& WarningTable() const override;
    std::string_view DeathKey() const override { return "rush_back"; }
};

}  // namespace kelvane
