// game/events/encounters/jumpscare_event.h — the entity stares, then lunges into the player's
// face with a scream; it never kills.
// After a glitch the entity stands fully visible at spawnPosition and stares (turning with the
// player) for delayInterval, cut short when the camera comes within skipDelayDistance. It then
// flies at the player's face, stays there for lingerTime with the flashlight dark, and is gone
// with its event object; the flashlight comes back with a short flicker.
// FrontJumpscareEvent lunges as soon as the stare is over. BackJumpscareEvent blacks the
// flashlight out for a moment before the entity appears behind the player, and after the stare
// waits, without turning, until the player looks within 60° of it or comes close.
#pragma once

#include "game/events/encounters/encounter_event.h"

namespace kelvane {

class JumpscareEvent : public EncounterEvent {
public:
    // --- template-set ---
    ostrel::Ref<ostrel::Transform> spawnPosition;  // where the entity stands
    ostrel::Vec2 delayInterval{5, 8};              // the stare (min, max)
    float skipDelayDistance = 10.0f;               // a camera this close cuts the waiting short

    // For tests and tools: where the sequence stands.
    enum class Phase { Waiting, Warning, Staring, WaitingToBeSeen, Lunging, Lingering, Ended };
    Phase phase() const { return phase_; }

protected:
    void ActivateEvent() override;
    ostrel::Routine JumpscareSequence();
    virtual bool WaitsToBeSeen() const = 0;

private:
    Phase phase_ = Phase::Waiting;
    bool started_ = false;
};

class FrontJumpscareEvent : public JumpscareEvent {
protected:
    bool WaitsToBeSeen() const override { return false; }
};

class BackJumpscareEvent : public JumpscareEvent {
protected:
    bool WaitsToBeSeen() const override { return true; }
};

}  // namespace kelvane
