// game/events/scenery/audio_comm_event.cpp
#include "game/events/scenery/audio_comm_event.h"

#include <algorithm>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/box_collider.h"
#include "game/audio/ambience_manager.h"
#include "game/audio/radio_messages.h"
#include "game/audio/subtitle_cntrl.h"
#include "game/localisation/global_lang_data.h"
#include "game/persistence/game_data.h"

namespace kelvane {

namespace {

// The manager's callback outlives the event when the event is destroyed mid-message: it holds
// a weak reference and releases the lock whatever became of the event.
void RadioOver(ostrel::Ref<AudioCommEvent> event) {
    // While the event lives, RadioCommPlayed does both halves of the ending: it releases the
    // subtitle lock and destroys the event's object.
    if (AudioCommEvent* e = event.get()) {
        e->RadioCommPlayed();
        return;
    }
    // With the event gone only the lock is left over from PlayRadioComm, and nothing else in this
    // class would release it.
    if (SubtitleCntrl* subs = SubtitleCntrl::Instance.get()) subs->SetLockState(false);
}

}  // namespace

void AudioCommEvent::Start() {
    if (initOnStart) Initialize(initOnStartED);
}

void AudioCommEvent::Initialize(EventDataPtr data) { StaircaseEvent::Initialize(std::move(data)); }

void AudioCommEvent::ActivateEvent() {
    // The delay is drawn anew at each activation, so with the default range the message starts
    // between 1 and 3 seconds later.
    Invoke(&AudioCommEvent::PlayRadioComm, ostrel::Random::Range(delayRandInterval.x, delayRandInterval.y));
}

void AudioCommEvent::PlayRadioComm() {
    if (id < 0) return;
    AmbienceManager* amb = AmbienceManager::Instance.get();
    // This test has to come before the lock is taken: the lock is released only when a recording
    // ends, so locking for a message that never starts would leave the subtitles stuck.
    if (!amb || !amb->CanPlayRadioComm(id)) {
        ostrel::Debug::LogWarning("[Audio] Radio comm '" + std::to_string(id) +
                                  "' has no recording for the voice language; skipped");
        ostrel::Destroy(&gameObject());
        return;
    }
    const int lang = GameData::TextLang();
    if (SubtitleCntrl* subs = SubtitleCntrl::Instance.get()) {
        subs->SetLockState(true);
        // Only the transcript index is clamped: a language of 5 reads langStrs[3] and -1 reads
        // langStrs[0], while the label lookup gets the language as it is.
        subs->ShowSubtitle(std::string(GlobalLangData::Get(GlobalLangData::RadioLabelStrs, lang)) +
                               langStrs[size_t(std::clamp(lang, 0, 3))],
                           3, true, false);
    }
    amb->PlayRadioComm(id, [self = ostrel::Ref<AudioCommEvent>(this)] { RadioOver(self); });
}

void AudioCommEvent::RadioCommPlayed() {
    if (SubtitleCntrl* subs = SubtitleCntrl::Instance.get()) subs->SetLockState(false);
    ostrel::Destroy(&gameObject());
}

const ostrel::Prefab& AudioCommEvent::Template(int message) {
    // Built on the first call and never changed afterwards, so the references handed out stay
    // valid.
    static const std::vector<ostrel::Prefab> prefabs = [] {
        std::vector<ostrel::Prefab> list;
        for (size_t m = 0; m < radio::kMessages.size(); ++m) {
            // Drops the first five characters of the recording's file name and keeps the rest as
            // the suffix. A name shorter than five characters would make substr throw.
            const std::string name = "RadioComm_" + std::string(radio::kMessages[m].file).substr(5);
            // The index is captured by value because the builder runs after this loop has ended.
            list.push_back({name, [m](ostrel::GameObject& root) {
                                auto& ev = root.AddComponent<AudioCommEvent>();
                                ev.id = int(m);
                                for (size_t l = 0; l < 4; ++l)
                                    ev.langStrs[l] = std::string(radio::kMessages[m].text[l]);
                                // The message comes as the player reaches the landing.
                                auto& volume = root.AddComponent<ostrel::BoxCollider>(ostrel::Vec3{0, 1.1f, 0},
                                                                                      ostrel::Vec3{3.2f, 2.2f, 2.4f});
                                volume.isTrigger = true;
                            }});
        }
        return list;
    }();
    // An index outside the list, such as -1, falls back to the first message, so the list must not
    // be empty.
    return prefabs[size_t(message >= 0 && message < int(prefabs.size()) ? message : 0)];
}

void AudioCommEvent::RegisterTemplates() {
    for (size_t m = 0; m < radio::kMessages.size(); ++m) ostrel::PrefabRegistry::Register(Template(int(m)));
}

}  // namespace kelvane
