// game/audio/ambience_manager.h — the stairwell's soundscape and the shared effects source.
// One manager per game scene owns every sound not tied to a moving thing: the ambience loop on
// its own object, randomly timed creepy sounds, the crying layer (started once, thickened by the
// expansion), the whispering and screaming loops, the radio messages, and `sfxAudio`, the one
// source every event, the player and the camera overlay play their one-shot clips on.
// The layers only move forward during a run: creepy sounds from the start → crying → expanded
// crying → whispering (the creepy sounds end for good) → screaming (crying and whispering end).
// Nothing rewinds; a new run builds a fresh manager with its scene.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/core.h"
#include "engine/core/scene_instance.h"

namespace ostrel {
class AudioSource;
}

namespace kelvane {

// One radio message: a recording per voice language (0 ru, 1 en, 2 es, 3 pt) and the radio
// source's volume while it plays.
struct RadioRecording {
    std::array<ostrel::AudioClipPtr, 4> langClips;
    float volume = 0.5f;

    // No recording in any language: the entry plays nothing and never calls back.
    bool empty() const;
};

class AmbienceManager : public ostrel::Component {
public:
    using RadioOverCallback = std::function<void()>;

    static ostrel::SceneInstance<AmbienceManager> Instance;
    // How the soundscape glitches the camera picture (duration, shake delay, shake amplitude,
    // with the glitch sound): set by the live camera overlay, empty without one.
    static inline std::function<void(float, float, float, bool)> cameraGlitch;

    // --- scene-set ---
    std::vector<RadioRecording> radioClips;  // by radio message id
    ostrel::Ref<ostrel::AudioSource> radioCommsAudio;
    std::vector<ostrel::AudioClipPtr> creepyClips;
    ostrel::Ref<ostrel::AudioSource> sfxAudio;  // shared one-shot source, read by other parts of the game
    ostrel::Ref<ostrel::AudioSource> creepySoundsAudio;
    std::vector<ostrel::AudioClipPtr> startingCryingClips;
    std::vector<ostrel::AudioClipPtr> additionalCryingClips;
    ostrel::Ref<ostrel::AudioSource> cryingAudio;
    ostrel::Ref<ostrel::AudioSource> whisperingAudio;
    ostrel::Ref<ostrel::AudioSource> screamingAudio;
    float startCryingVolume = 0.4f;
    float expandedCryingVolume = 0.5f;
    float minCryingDelay = 2.0f;  // seconds of silence between two crying clips
    float maxCryingDelay = 5.0f;
    float minCryingPitch = 0.9f;
    float maxCryingPitch = 1.1f;
    float ambienceLowerPitch = 0.8f;
    ostrel::Vec2 creepySoundsInterval{0, 0};  // x shortest, y longest wait before each creepy sound

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // --- the soundscape's steps (the audio events call these) ---
    void StartCryingSounds();
    void ExpandCryingCollection();
    void LowerAmbiencePitch();
    void StartWhisperingAudio();
    void StartScreamingAudio();

    // Plays message `id` in the voice language; `callback` (may be empty) runs once, after the
    // recording has started and then ended. Out of range or empty: nothing at all happens.
    void PlayRadioComm(int id, RadioOverCallback callback);
    // True when message `id` exists and has a recording for the current voice language.
    bool CanPlayRadioComm(int id) const;

    // Plays `clip` once on sfxAudio over whatever it plays; shows its sound caption if it has one.
    void PlaySFX(const ostrel::AudioClipPtr& clip);
    // One creepy sound: a random pool entry when `random`, else entry `id` (out of range: none).
    void PlayCreepySound(bool random, int id);

    void SetAmbienceVolume(float volume);
    void SetAmbiencePitch(float pitch);
    void SetCryingSoundsVolume(float volume);

    // --- for the HUD, soak runs and tests ---
    ostrel::AudioSource* ambienceSource() const { return ambienceAudio.get(); }
    const std::vector<ostrel::AudioClipPtr>& cryingRotation() const { return availableCryingClips; }
    bool cryingStarted() const { return bool(cryingRoutine_); }
    bool creepySoundsRunning() const { return IsRoutineRunning(creepyRoutine_); }
    bool cryingRunning() const { return IsRoutineRunning(cryingRoutine_); }

private:
    ostrel::Routine CreepySoundRoutine();
    ostrel::Routine CryingRoutine();
    ostrel::Routine CryingVolumeRoutine(float target, float duration);
    ostrel::Routine RadioOverRoutine(RadioOverCallback callback);

    ostrel::Ref<ostrel::AudioSource> ambienceAudio;
    ostrel::RoutineHandle cryingRoutine_;  // empty until crying starts; never cleared
    ostrel::RoutineHandle creepyRoutine_;
    std::vector<ostrel::AudioClipPtr> availableCryingClips;
    // The crying still to play in this pass, from cryingNext_ on: kept with room for every clip,
    // so passes reshuffled during play allocate nothing.
    std::vector<ostrel::AudioClipPtr> cryingQueue_;
    size_t cryingNext_ = 0;
    ostrel::AudioClipPtr lastPlayedClip;
};

}  // namespace kelvane
