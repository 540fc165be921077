// game/audio/subtitle_cntrl.h — one line of text at a time at the bottom of the game screen.
// Requests queue up in order; a line already showing or waiting is not queued twice; an
// important line drops whatever shows or waits and cuts in at once. Animated lines type out
// letter by letter ((n + 1) × letterDelay for n characters); a shown line then stays while the
// lock is held (radio transcripts) and for its duration. Texts arrive already localised.
// Deactivating the object ends the line on screen (its routine ends with it); lines requested
// while it is inactive wait and show once it is active again.
#pragma once

#include <deque>
#include <optional>
#include <string>

#include "engine/core/core.h"
#include "engine/core/scene_instance.h"

namespace ostrel {
class Text;
}

namespace kelvane {

struct SubtitleMessage {
    std::string text;
    bool animated = false;
    bool important = false;
    float duration = 0;
};

class SubtitleCntrl : public ostrel::Component {
public:
    static ostrel::SceneInstance<SubtitleCntrl> Instance;

    bool showSubtitles = true;
    float letterDelay = 0.05f;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void ShowSubtitle(const std::string& langStr, float duration, bool animated, bool important);
    void SetLockState(bool subtitleLock);

    // For the HUD and tests: what is on screen and what waits.
    const std::string& shownText() const;
    size_t queuedCount() const { return messageQueue.size(); }
    bool isShowing() const { return IsRoutineRunning(displayRoutine_); }
    // An important line (a monster's warning) is on screen.
    bool isShowingImportant() const { return isShowing() && currentMessage && currentMessage->important; }
    bool isLocked() const { return subtitleLock; }

private:
    void ProcessQueue();
    // Forgets the line on screen whose routine no longer runs, and wipes it.
    void DropEndedLine();
    ostrel::Routine DisplayRoutine(SubtitleMessage message);
    void SetText(const std::string& s);

    ostrel::Ref<ostrel::Text> txt;
    std::deque<SubtitleMessage> messageQueue;
    std::optional<SubtitleMessage> currentMessage;
    ostrel::RoutineHandle displayRoutine_;
    bool subtitleLock = false;
    std::string shown_;
};

}  // namespace kelvane
