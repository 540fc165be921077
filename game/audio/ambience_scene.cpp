// game/audio/ambience_scene.cpp
#include "game/audio/ambience_scene.h"

#include <cstdio>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "game/audio/ambience_manager.h"
#include "game/audio/radio_messages.h"
#include "game/content/game_sounds.h"

namespace kelvane {

namespace {

using content::GameSound;

// Mix levels of the stairwell: with the set's loudness by role, a radio line sits about 9 LU
// above ambience, creepy sounds and crying together (assets/Sounds/README.md).
constexpr float kAmbienceVolume = 0.7f;
constexpr float kLayerVolume = 0.6f;
// Stored in each RadioRecording and not on the radio source, because PlayRadioComm() overwrites
// the source's volume with the recording's.
constexpr float kRadioVolume = 0.85f;

ostrel::AudioSource& ChildSource(ostrel::GameObject& parent, const char* name, ostrel::AudioBus bus) {
    auto& go = ostrel::GameObject::Create(name, &parent.transform());
    auto& src = go.AddComponent<ostrel::AudioSource>();
    src.bus = bus;
    return src;
}

}  // namespace

AmbienceManager& BuildAmbienceManager() {
    auto& go = ostrel::GameObject::Create("AmbienceManager");
    // The manager's Start() finds its ambience source with GetComponent on its own object, so the
    // loop has to sit here and not on a child.
    auto& ambience = go.AddComponent<ostrel::AudioSource>();
    ambience.clip = GameSound("ambience_loop");
    ambience.loop = true;
    ambience.volume = kAmbienceVolume;
    ambience.playOnAwake = true;
    ambience.bus = ostrel::AudioBus::Music;

    // The soundscape follows the music volume, the radio the voice volume, one-shots the effects.
    using ostrel::AudioBus;
    // Creepy and crying get no clip or volume here: the manager sets both before it plays these
    // sources.
    auto& creepy = ChildSource(go, "CreepySounds", AudioBus::Music);
    auto& crying = ChildSource(go, "Crying", AudioBus::Music);
    // StartWhisperingAudio() does nothing to this source but Play(), so clip, loop and volume must
    // be set here.
    auto& whispering = ChildSource(go, "Whispering", AudioBus::Music);
    whispering.clip = GameSound("whisper_loop");
    whispering.loop = true;
    whispering.volume = kLayerVolume;
    auto& screaming = ChildSource(go, "Screaming", AudioBus::Music);
    screaming.clip = GameSound("scream_loop");
    screaming.loop = true;
    screaming.volume = kLayerVolume;
    auto& radio = ChildSource(go, "RadioComms", AudioBus::Voice);
    auto& sfx = ChildSource(go, "SFX", AudioBus::Effects);

    auto& amb = go.AddComponent<AmbienceManager>();
    amb.creepySoundsAudio = &creepy;
    amb.cryingAudio = &crying;
    amb.whisperingAudio = &whispering;
    amb.screamingAudio = &screaming;
    amb.radioCommsAudio = &radio;
    amb.sfxAudio = &sfx;
    // The wait comes before each sound, so the first is heard 14 to 30 seconds after Start(). The
    // default {0, 0} would leave no pause at all.
    amb.creepySoundsInterval = {14, 30};
    for (int i = 0; i < 12; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "creepy_%02d", i);
        amb.creepyClips.push_back(GameSound(name));
    }
    // ExpandCryingCollection() appends the second list to the first, taking the rotation from 4
    // clips to 8. Start() reserves room from both sizes, so fill them before it runs.
    for (int i = 0; i < 4; ++i) {
        amb.startingCryingClips.push_back(GameSound("crying_start_" + std::to_string(i)));
        amb.additionalCryingClips.push_back(GameSound("crying_add_" + std::to_string(i)));
    }
    // A position in radioClips is the id PlayRadioComm() takes, so table order matters: comm_03 is
    // id 3.
    for (const radio::RadioMessage& m : radio::kMessages) {
        RadioRecording rec;
        rec.volume = kRadioVolume;
        for (size_t l = 0; l < 4; ++l)
            rec.langClips[l] = GameSound("radio/" + std::string(m.file) + "_" + std::string(radio::kLangSuffix[l]));
        amb.radioClips.push_back(std::move(rec));
    }
    return amb;
}

}  // namespace kelvane
