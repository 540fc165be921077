// game/events/encounters/look_event.h — the two stand-offs in which where the player looks
// decides: the entity fades in, the alarm sounds, a warning shows, and for a survival window of
// timeInterval (5–7 s) the player must do what it says. Caught, the player gets the lethal lunge;
// surviving, the entity fades away, the torch dies for 0.3 s and comes back flickering.
// BehindYouEvent: the entity floats spawnDistance behind and spawnYoffset above the camera, along
// the direction the player faced at the start, and follows every step. Turning so that it lies
// less than 90° from the view direction is a catch; it waits jumpscareDelay, then lunges.
// DontBlinkEvent: the entity stands at spawnPoint and flies at the camera at moveSpeed whenever it
// lies more than 90° from the view direction. Within thresholdDistance of the camera is a catch.
// Neither looks for walls: only directions and distances count.
#pragma once

#include <array>
#include <string_view>

#include "game/events/encounters/encounter_event.h"

namespace kelvane {

class LookEvent : public EncounterEvent {
public:
    // --- template-set ---
    float fadeDuration = 1.0f;
    ostrel::Vec2 timeInterval{5, 7};  // the survival window (min, max)
    ostrel::AudioClipPtr chaseClip;

    enum class Phase { Waiting, Appearing, Window, Caught, FadingOut, Ended };
    Phase phase() const { return phase_; }
    bool caught() const { return gameOverTriggered_; }

protected:
    void ActivateEvent() override;
    ostrel::Routine LookRoutine();
    // Where the entity appears (the camera is known).
    virtual ostrel::Vec3 SpawnPoint() = 0;
    // One frame of the window; true reports a catch.
    virtual bool FrameStep() = 0;
    // What happens between the catch and the lunge.
    virtual ostrel::Routine BeforeLunge();
    virtual const std::array<std::string_view, 4>& WarningTable() const = 0;
    virtual std::string_view DeathKey() const = 0;

private:
    Phase phase_ = Phase::Waiting;
    bool gameOverTriggered_ = false;
    bool started_ = false;
};

class BehindYouEvent : public LookEvent {
public:
    float spawnDistance = 3.0f;
    float spawnYoffset = 0.5f;
    float jumpscareDelay = 1.5f;

    ostrel::Vec3 behindDirection() const { return behindDirection_; }

protected:
    ostrel::Vec3 SpawnPoint() override;
    bool FrameStep() override;
    ostrel::Routine BeforeLunge() override;
    const std::array<std::string_view, 4>& WarningTable() const override;
    std::string_view DeathKey() const override { return "behind_you"; }

private:
    ostrel::Vec3 FollowPoint() const;
    ostrel::Vec3 behindDirection_;
};

class DontBlinkEvent : public LookEvent {
public:
    ostrel::Ref<ostrel::Transform> spawnPoint;
    float moveSpeed = 5.0f;
    float thresholdDistance = 1.0f;

protected:
    ostrel::Vec3 SpawnPoint() override;
    bool FrameStep() override;
    const std::array<std::string_view, 4>& WarningTable() const override;
    std::string_view DeathKey() const override { return "dont_blink"; }
};

}  // namespace kelvane
