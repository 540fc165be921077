// game/events/scenery/audio_state_event.cpp
#include "game/events/scenery/audio_state_event.h"

#include <array>

#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "game/audio/ambience_manager.h"

namespace kelvane {

// Moves the soundscape on by one step when the event runs, then destroys the event. The step is
// chosen by the type field, which the template's builder sets on the component it adds.
// RegisterTemplates passes the five templates to the prefab registry, and Template builds them
// together on its first call.
void AudioStateEvent::Initialize(EventDataPtr data) { StaircaseEvent::Initialize(std::move(data)); }

void AudioStateEvent::ActivateEvent() {
    if (AmbienceManager* amb = AmbienceManager::Instance.get()) {
        switch (type) {
        case AudioEventType::StartCrying: amb->StartCryingSounds(); break;
        case AudioEventType::ExpandCrying: amb->ExpandCryingCollection(); break;
        case AudioEventType::LowerAmbiencePitch: amb->LowerAmbiencePitch(); break;
        case AudioEventType::StartWhispering: amb->StartWhisperingAudio(); break;
        case AudioEventType::StartScreaming: amb->StartScreamingAudio(); break;
        default: break;  // an unknown stored value calls nothing
        }
    }
    // Outside the manager check, so the event also goes when there is no ambience manager or the
    // stored type is unknown.
    ostrel::Destroy(&gameObject());
}

const ostrel::Prefab& AudioStateEvent::Template(AudioEventType type) {
    static const auto make = [](AudioEventType t, const char* name) {
        // The step is captured by value, since the builder runs after this call has returned.
        return ostrel::Prefab{name, [t](ostrel::GameObject& root) {
                                  root.AddComponent<AudioStateEvent>().type = t;
                                  // The whole landing: the step happens as the player walks onto the floor.
                                  auto& volume = root.AddComponent<ostrel::BoxCollider>(ostrel::Vec3{0, 1.1f, 0},
                                                                                        ostrel::Vec3{3.2f, 2.2f, 2.4f});
                                  volume.isTrigger = true;
                              }};
    };
    // The order must follow the enum's values, because Template uses the value as the index:
    // LowerAmbiencePitch is 2 and has to be the third entry.
    static const std::array<ostrel::Prefab, 5> prefabs{
        make(AudioEventType::StartCrying, "AudioState_StartCrying"),
        make(AudioEventType::ExpandCrying, "AudioState_ExpandCrying"),
        make(AudioEventType::LowerAmbiencePitch, "AudioState_LowerAmbiencePitch"),
        make(AudioEventType::StartWhispering, "AudioState_StartWhispering"),
        make(AudioEventType::StartScreaming, "AudioState_StartScreaming"),
    };
    const int i = int(type);
    // A value outside 0 to 4, such as 7 from a bad record, gives the StartCrying template.
    return prefabs[size_t(i >= 0 && i < 5 ? i : 0)];
}

void AudioStateEvent::RegisterTemplates() {
    // Counting works only while the enum's values run from 0 to 4 without a gap.
    for (int i = 0; i < 5; ++i) ostrel::PrefabRegistry::Register(Template(AudioEventType(i)));
}

}  // namespace kelvane
