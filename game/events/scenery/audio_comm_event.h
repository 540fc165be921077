// game/events/scenery/audio_comm_event.h — a radio message on a floor.
// When it runs, it waits a random 1–3 s, then plays message `id` in the voice language and shows
// its transcript in the text language ("Radio: …") held on screen for as long as the recording
// plays; when the message is over it lets the subtitles go and removes itself. A message that
// cannot play (no such id, or no recording for the voice language) is skipped with a warning
// and the event removes itself without taking the subtitle lock, so the subtitles never freeze.
#pragma once

#include <array>
#include <string>

#include "engine/core/prefab.h"
#include "game/events/staircase_event.h"

namespace kelvane {

class AudioCommEvent : public StaircaseEvent {
public:
    int id = -1;                           // radio message id; negative: no message
    std::array<std::string, 4> langStrs;   // transcript by text language
    ostrel::Vec2 delayRandInterval{1, 3};  // seconds from activation to the message
    bool initOnStart = false;              // placed by hand in a scene: initialise itself
    EventDataPtr initOnStartED;            // the record used with initOnStart

    void Start() override;
    void Initialize(EventDataPtr data) override;

    // "RadioComm_00" … "RadioComm_05": the lost team's messages with their transcripts.
    static const ostrel::Prefab& Template(int message);
    static void RegisterTemplates();

    // The callback the ambience manager runs when the recording is over; also when this event's
    // object is already gone (the lock is released in either case).
    void RadioCommPlayed();

protected:
    void ActivateEvent() override;

private:
    void PlayRadioComm();
};

}  // namespace kelvane
