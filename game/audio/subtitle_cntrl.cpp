// game/audio/subtitle_cntrl.cpp — the subtitle queue and its display routine.
#include "game/audio/subtitle_cntrl.h"

#include "engine/ui/text.h"

namespace kelvane {

using namespace ostrel;

ostrel::SceneInstance<SubtitleCntrl> SubtitleCntrl::Instance;

void SubtitleCntrl::Awake() { Instance.Claim(this); }

void SubtitleCntrl::Start() {
    txt = GetComponent<Text>();
    // A line requested before the first frame (an event starting with the scene) keeps showing.
    if (!currentMessage) SetText("");
}

void SubtitleCntrl::OnEnable() {
    if (!isShowing()) ProcessQueue();
}

// The display routine ends with the object: the line must not stay frozen on screen.
void SubtitleCntrl::OnDisable() { DropEndedLine(); }

void SubtitleCntrl::DropEndedLine() {
    if (currentMessage) SetText("");
    currentMessage.reset();
    displayRoutine_ = {};
}

void SubtitleCntrl::OnDestroy() { Instance.Release(this); }

const std::string& SubtitleCntrl::shownText() const { return shown_; }

void SubtitleCntrl::SetText(const std::string& s) {
    shown_ = s;
    if (!txt) txt = GetComponent<Text>();
    if (txt) txt->text = s;
}

void SubtitleCntrl::ShowSubtitle(const std::string& langStr, float duration, bool animated, bool important) {
    if (!showSubtitles) return;
    SubtitleMessage message{langStr, animated, important, duration};
    // Whether a line is showing is whether its routine runs, not whether a handle is left.
    if (!isShowing()) DropEndedLine();
    if (important) {
        if (isShowing()) StopRoutine(displayRoutine_);
        DropEndedLine();
        messageQueue.clear();
        messageQueue.push_back(std::move(message));
        ProcessQueue();
        return;
    }
    if (currentMessage && currentMessage->text == langStr) return;
    for (const auto& m : messageQueue)
        if (m.text == langStr) return;
    messageQueue.push_back(std::move(message));
    if (!isShowing()) ProcessQueue();
}

void SubtitleCntrl::SetLockState(bool lock) { subtitleLock = lock; }

void SubtitleCntrl::ProcessQueue() {
    // An inactive object runs no routines: the line waits until it is active again.
    if (messageQueue.empty() || !isActiveAndEnabled()) return;
    SubtitleMessage next = std::move(messageQueue.front());
    messageQueue.pop_front();
    displayRoutine_ = StartRoutine(DisplayRoutine(std::move(next)));
}

// Byte offsets of the first i UTF-8 characters, so typing never splits a letter.
static size_t Utf8Prefix(const std::string& s, size_t chars) {
    size_t i = 0;
    while (i < s.size() && chars > 0) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        i += c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        --chars;
    }
    return std::min(i, s.size());
}
static size_t Utf8Length(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

Routine SubtitleCntrl::DisplayRoutine(SubtitleMessage message) {
    currentMessage = message;
    SetText("");
    if (!message.animated) {
        SetText(message.text);
    } else {
        size_t n = Utf8Length(message.text);
        for (size_t i = 0; i <= n; ++i) {
            SetText(message.text.substr(0, Utf8Prefix(message.text, i)));
            co_await Wait(letterDelay);
        }
    }
    while (subtitleLock) co_await NextFrame();
    co_await Wait(message.duration);
    SetText("");
    displayRoutine_ = {};
    currentMessage.reset();
    ProcessQueue();
}

}  // namespace kelvane
