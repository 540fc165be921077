// game/events/scenery/audio_state_event.h — a floor event that moves the soundscape one step.
// Placed on successive floors, these make the descent sound worse and worse: crying starts, the
// crying grows, the ambience drops in pitch, whispering begins, screaming begins. The event
// calls the ambience manager's step and removes itself the moment it runs.
#pragma once

#include "engine/core/prefab.h"
#include "game/events/staircase_event.h"

namespace kelvane {

class AudioStateEvent : public StaircaseEvent {
public:
    // Stored as an integer in templates and saves.
    enum class AudioEventType : int {
        StartCrying = 0,
        ExpandCrying = 1,
        LowerAmbiencePitch = 2,
        StartWhispering = 3,
        StartScreaming = 4,
    };

    AudioEventType type = AudioEventType::StartCrying;

    void Initialize(EventDataPtr data) override;

    // The template registered for a step: "AudioState_StartCrying", "AudioState_ExpandCrying",
    // "AudioState_LowerAmbiencePitch", "AudioState_StartWhispering", "AudioState_StartScreaming".
    static const ostrel::Prefab& Template(AudioEventType type);
    static void RegisterTemplates();

protected:
    void ActivateEvent() override;
};

}  // namespace kelvane
