// game/audio/ambience_manager.cpp
#include "game/audio/ambience_manager.h"

#include <algorithm>
#include <charconv>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/audio/sound_captions.h"
#include "game/persistence/game_data.h"

namespace kelvane {

using ostrel::AudioClipPtr;
using ostrel::Random;

ostrel::SceneInstance<AmbienceManager> AmbienceManager::Instance;

bool RadioRecording::empty() const {
    return std::none_of(langClips.begin(), langClips.end(), [](const AudioClipPtr& c) { return bool(c); });
}

void AmbienceManager::Awake() {
    Instance.Claim(this);
    // A manager placed without a scene set-up still offers the shared effects source.
    if (!sfxAudio) sfxAudio = &gameObject().AddComponent<ostrel::AudioSource>();
}

void AmbienceManager::Start() {
    ambienceAudio = GetComponent<ostrel::AudioSource>();
    // Room for the whole crying rotation: it starts and grows in the middle of a descent.
    const size_t rotation = startingCryingClips.size() + additionalCryingClips.size();
    availableCryingClips.reserve(rotation);
    cryingQueue_.reserve(rotation);
    creepyRoutine_ = StartRoutine(CreepySoundRoutine());
}

void AmbienceManager::OnDestroy() { Instance.Release(this); }

// --- creepy sounds ---

ostrel::Routine AmbienceManager::CreepySoundRoutine() {
    for (;;) {
        co_await ostrel::Wait(Random::Range(creepySoundsInterval.x, creepySoundsInterval.y));
        PlayCreepySound(true, -1);
    }
}

void AmbienceManager::PlayCreepySound(bool random, int id) {
    if (random) id = Random::Range(0, int(creepyClips.size()));
    if (id < 0 || id >= int(creepyClips.size()) || !creepySoundsAudio) return;
    ostrel::AudioSource& src = *creepySoundsAudio;
    src.clip = creepyClips[size_t(id)];
    src.volume = 0.6f + Random::Range(-0.15f, 0.15f);
    src.pitch = 1.0f + Random::Range(-0.2f, 0.2f);
    src.panStereo = Random::Range(-1.0f, 1.0f);
    src.Play();
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, id).ptr;
    ostrel::Debug::Log({"[Audio] Playing creepy sound '", std::string_view(digits, size_t(end - digits)), "'"});
}

// --- crying ---

void AmbienceManager::StartCryingSounds() {
    if (cryingRoutine_) return;
    availableCryingClips = startingCryingClips;
    if (cryingAudio) cryingAudio->volume = startCryingVolume;
    cryingRoutine_ = StartRoutine(CryingRoutine());
    ostrel::Debug::Log("[Audio] Start crying sounds");
    SoundCaptions::Show(SoundCaption::Crying);
}

ostrel::Routine AmbienceManager::CryingRoutine() {
    // The first pass plays the clips in list order; later passes are shuffles of the rotation as
    // it stands then, never starting with the clip that ended the pass before.
    std::vector<AudioClipPtr>& queue = cryingQueue_;
    queue.assign(availableCryingClips.begin(), availableCryingClips.end());
    cryingNext_ = 0;
    for (;;) {
        if (cryingNext_ >= queue.size()) {
            queue.assign(availableCryingClips.begin(), availableCryingClips.end());
            for (size_t i = 0; i < queue.size(); ++i)
                std::swap(queue[i], queue[size_t(Random::Range(int(i), int(queue.size())))]);
            if (queue.size() >= 2 && queue.front() == lastPlayedClip) std::swap(queue[0], queue[1]);
            cryingNext_ = 0;
        }
        // An empty rotation has nothing to cry with: the layer ends (its handle stays set, so
        // crying is not started again).
        if (cryingNext_ >= queue.size()) co_return;
        AudioClipPtr clip = queue[cryingNext_++];
        if (cryingAudio) {
            cryingAudio->clip = clip;
            cryingAudio->pitch = Random::Range(minCryingPitch, maxCryingPitch);
            cryingAudio->Play();
        }
        lastPlayedClip = clip;
        co_await ostrel::Wait((clip ? clip->length() : 0.0f) - 1.0f);
        co_await ostrel::Wait(Random::Range(minCryingDelay, maxCryingDelay));
    }
}

void AmbienceManager::ExpandCryingCollection() {
    availableCryingClips.insert(availableCryingClips.end(), additionalCryingClips.begin(), additionalCryingClips.end());
    StartRoutine(CryingVolumeRoutine(expandedCryingVolume, 3.0f));
    ostrel::Debug::Log("[Audio] Expand crying sound collection");
}

ostrel::Routine AmbienceManager::CryingVolumeRoutine(float target, float duration) {
    if (!cryingAudio) co_return;
    const float start = cryingAudio->volume;
    float elapsed = 0;
    while (elapsed < duration) {
        elapsed += ostrel::Time::deltaTime();
        if (cryingAudio) cryingAudio->volume = start + (target - start) * std::min(1.0f, elapsed / duration);
        co_await ostrel::NextFrame();
    }
    if (cryingAudio) cryingAudio->volume = target;
}

void AmbienceManager::SetCryingSoundsVolume(float volume) {
    if (cryingAudio) cryingAudio->volume = volume;
}

// --- ambience, whispering, screaming ---

void AmbienceManager::LowerAmbiencePitch() {
    if (ambienceAudio) ambienceAudio->pitch = ambienceLowerPitch;
    if (cameraGlitch) cameraGlitch(0.5f, 0.15f, 0.5f, true);
    ostrel::Debug::Log("[Audio] Lower ambience pitch");
}

void AmbienceManager::SetAmbienceVolume(float volume) {
    if (ambienceAudio) ambienceAudio->volume = volume;
}

void AmbienceManager::SetAmbiencePitch(float pitch) {
    if (ambienceAudio) ambienceAudio->pitch = pitch;
}

void AmbienceManager::StartWhisperingAudio() {
    // A creepy sound already playing plays to its end.
    if (creepyRoutine_) StopRoutine(creepyRoutine_);
    if (whisperingAudio) whisperingAudio->Play();
    ostrel::Debug::Log("[Audio] Start whispering sound");
    SoundCaptions::Show(SoundCaption::Whispers);
}

void AmbienceManager::StartScreamingAudio() {
    // The crying clip that is playing plays to its end; crying never starts again.
    if (cryingRoutine_) StopRoutine(cryingRoutine_);
    if (whisperingAudio) whisperingAudio->Stop();
    if (screamingAudio) screamingAudio->Play();
    ostrel::Debug::Log("[Audio] Start screaming sound");
    SoundCaptions::Show(SoundCaption::Screaming);
}

// --- radio ---

bool AmbienceManager::CanPlayRadioComm(int id) const {
    if (id < 0 || id >= int(radioClips.size()) || radioClips[size_t(id)].empty()) return false;
    const int lang = GameData::VoiceLang();
    return lang >= 0 && lang < 4 && radioClips[size_t(id)].langClips[size_t(lang)] && radioCommsAudio;
}

void AmbienceManager::PlayRadioComm(int id, RadioOverCallback callback) {
    if (id < 0 || id >= int(radioClips.size()) || radioClips[size_t(id)].empty()) return;
    const RadioRecording& rec = radioClips[size_t(id)];
    const int lang = GameData::VoiceLang();
    if (radioCommsAudio) {
        radioCommsAudio->volume = rec.volume;
        // A recording missing for this voice language still replaces the message playing, but
        // never starts: its wait below never ends.
        radioCommsAudio->clip = lang >= 0 && lang < 4 ? rec.langClips[size_t(lang)] : nullptr;
        if (radioCommsAudio->clip) radioCommsAudio->Play();
        else radioCommsAudio->Stop();
    }
    if (callback) StartRoutine(RadioOverRoutine(std::move(callback)));
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, id).ptr;
    ostrel::Debug::Log({"[Audio] Playing radio comm '", std::string_view(digits, size_t(end - digits)), "'"});
}

ostrel::Routine AmbienceManager::RadioOverRoutine(RadioOverCallback callback) {
    // Checked every frame, also while the game is paused. A paused message is still under way:
    // the pause holds the wait, so a pause never releases a transcript mid-message.
    auto underWay = [this] { return radioCommsAudio && (radioCommsAudio->isPlaying() || radioCommsAudio->isPaused()); };
    while (!underWay()) co_await ostrel::NextFrame();
    while (underWay()) co_await ostrel::NextFrame();
    callback();
}

// --- shared effects ---

void AmbienceManager::PlaySFX(const AudioClipPtr& clip) {
    if (!sfxAudio || !clip) return;
    sfxAudio->PlayOneShot(clip);
    SoundCaptions::ShowForClip(*clip);
}

}  // namespace kelvane
