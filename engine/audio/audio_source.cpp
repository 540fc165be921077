/*
 * Plays clips and streams through voices of the audio module: one main voice, plus a list of
 * overlapping one-shots. Play, PlayStream and PlayOneShot start voices from the current fields,
 * and SyncToMixer, called by the module at the end of the frame, resends the voice parameters when
 * a field or the bus volume has changed. Pause, time and the state queries first call DropEnded,
 * which forgets voices the mixer has finished. The module pointer is filled in on first need and
 * stays null without an engine.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_stream.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace ostrel {

namespace {
float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
}  // namespace

// Room for a few overlapping one-shots, so the first burst of a source grows nothing in play.
AudioSource::AudioSource() { oneShots_.reserve(8); }

AudioSource::~AudioSource() {
    if (module_) {
        Stop();
        module_->Unregister(this);
    }
}

AudioModule* AudioSource::EnsureModule() {
    if (!module_ && Engine::exists()) {
        module_ = &Engine::current().GetOrAddModule<AudioModule>();
        module_->Register(this);
    }
    return module_;
}

void AudioSource::Awake() { EnsureModule(); }

void AudioSource::OnEnable() {
    // Stays pending when there is no clip or playOnAwake is off, so that setting them before the
    // end of the frame still starts playback in SyncToMixer.
    autoPlayPending_ = true;
    if (playOnAwake && clip) {
        autoPlayPending_ = false;
        Play();
    }
}

void AudioSource::OnDisable() {
    autoPlayPending_ = false;
    Stop();
}

void AudioSource::OnDestroy() { Stop(); }

void AudioSource::Play() {
    if (!isActiveAndEnabled() || isDestroying()) {
        Debug::LogWarning("[Audio] Cannot play a disabled audio source '" + name() + "'");
        return;
    }
    AudioModule* m = EnsureModule();
    if (!m) return;
    // The stopped voice keeps its slot until the mixer is done with it, so the new one takes
    // another slot.
    if (main_.valid()) m->StopVoice(main_);
    main_ = {};
    // A time set while nothing played is used once, and is used up even when there is no clip.
    const float start = nextStart_;
    nextStart_ = 0.0f;
    if (!clip) return;
    VoiceRequest r;
    r.clip = clip;
    r.volume = MixVolume();
    r.pitch = std::clamp(Finite(pitch, 1.0f), 0.0f, 8.0f);
    r.pan = std::clamp(Finite(panStereo, 0.0f), -1.0f, 1.0f);
    r.loop = loop;
    r.startSeconds = std::clamp(double(start), 0.0, double(clip->length()));
    main_ = m->StartVoice(r);
    // Remembers the raw fields, not the clamped values, so the next sync sees no change and sends
    // nothing.
    sent_ = {volume, pitch, panStereo, m->busVolume(bus), mute, loop};
    // Nothing of the source stays paused after a fresh Play except paused one-shots.
    mainPaused_ = false;
}

void AudioSource::PlayStream(std::shared_ptr<AudioStream> stream) {
    if (!isActiveAndEnabled() || isDestroying() || !stream) return;
    AudioModule* m = EnsureModule();
    if (!m) return;
    if (main_.valid()) m->StopVoice(main_);
    VoiceRequest r;
    r.stream = std::move(stream);
    r.volume = MixVolume();
    r.pan = std::clamp(Finite(panStereo, 0.0f), -1.0f, 1.0f);
    main_ = m->StartVoice(r);
    sent_ = {volume, pitch, panStereo, m->busVolume(bus), mute, loop};
    mainPaused_ = false;
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
    if (!oneShot) return;
    if (!isActiveAndEnabled() || isDestroying()) {
        Debug::LogWarning("[Audio] Cannot play a disabled audio source '" + name() + "'");
        return;
    }
    AudioModule* m = EnsureModule();
    if (!m) return;
    DropEnded();
    // Stored with the voice so that later volume changes keep the ratio. A negative scale becomes
    // 0, and there is no upper limit here.
    const float scale = std::max(0.0f, Finite(volumeScale, 1.0f));
    VoiceRequest r;
    r.clip = oneShot;
    r.volume = MixVolume() * scale;
    r.pitch = std::clamp(Finite(pitch, 1.0f), 0.0f, 8.0f);
    r.pan = std::clamp(Finite(panStereo, 0.0f), -1.0f, 1.0f);
    VoiceHandle h = m->StartVoice(r);
    if (h.valid()) oneShots_.push_back({h, scale, false});
}

void AudioSource::Stop() {
    nextStart_ = 0.0f;
    if (!module_) {
        main_ = {};
        oneShots_.clear();
        return;
    }
    if (main_.valid()) module_->StopVoice(main_);
    for (const auto& o : oneShots_) module_->StopVoice(o.voice);
    main_ = {};
    oneShots_.clear();
    mainPaused_ = false;
}

void AudioSource::Pause() {
    if (!module_) return;
    DropEnded();
    if (main_.valid() && !mainPaused_) {
        module_->PauseVoice(main_, true);
        mainPaused_ = true;
    }
    // Each one-shot has its own flag, so one started after Pause plays while the older ones stay
    // paused.
    for (auto& o : oneShots_)
        if (!o.paused) {
            module_->PauseVoice(o.voice, true);
            o.paused = true;
        }
}

void AudioSource::UnPause() {
    if (!module_) return;
    DropEnded();
    if (main_.valid() && mainPaused_) {
        module_->PauseVoice(main_, false);
        mainPaused_ = false;
    }
    for (auto& o : oneShots_)
        if (o.paused) {
            module_->PauseVoice(o.voice, false);
            o.paused = false;
        }
}

bool AudioSource::isPaused() const {
    DropEnded();
    if (main_.valid() && mainPaused_) return true;
    for (const auto& o : oneShots_)
        if (o.paused) return true;
    return false;
}

// Const so the state queries can call it, though it changes the source's voice list. VoiceEnded
// also frees the slot of a finished voice, so its handle must be dropped here.
void AudioSource::DropEnded() const {
    if (!module_) return;
    if (main_.valid() && module_->VoiceEnded(main_)) {
        main_ = {};
        mainPaused_ = false;
    }
    oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(),
                                   [&](const OneShot& o) { return module_->VoiceEnded(o.voice); }),
                    oneShots_.end());
}

bool AudioSource::isPlaying() const {
    DropEnded();
    if (main_.valid() && !mainPaused_) return true;
    for (const auto& o : oneShots_)
        if (!o.paused) return true;
    return false;
}

float AudioSource::time() const {
    DropEnded();
    if (!module_ || !main_.valid()) return 0.0f;
    return float(module_->VoiceSeconds(main_));
}

void AudioSource::SetTime(float seconds) {
    const float t = std::max(0.0f, Finite(seconds, 0.0f));
    DropEnded();
    // Without a main voice the time waits for the next Play; Stop clears it.
    if (module_ && main_.valid()) module_->SeekVoice(main_, t);
    else nextStart_ = t;
}

float AudioSource::MixVolume() const {
    if (mute) return 0.0f;
    const float busGain = module_ ? module_->busVolume(bus) : 1.0f;
    // Volume 0.8 on a bus at 0.5 gives 0.4, and a one-shot scaled by 0.5 then plays at 0.2.
    // Listener and master volume are applied later by the mixer.
    return std::clamp(Finite(volume, 1.0f), 0.0f, 1.0f) * busGain;
}

void AudioSource::SyncToMixer() {
    if (autoPlayPending_) {
        autoPlayPending_ = false;
        // Skips the automatic start if a main voice already exists, so an explicit Play is not
        // restarted.
        if (playOnAwake && clip && !main_.valid() && isActiveAndEnabled()) Play();
    }
    DropEnded();
    if (!main_.valid() && oneShots_.empty()) return;
    const Sent now{volume, pitch, panStereo, module_->busVolume(bus), mute, loop};
    if (now == sent_) return;
    sent_ = now;
    const float vol = MixVolume();
    const float p = std::clamp(Finite(pitch, 1.0f), 0.0f, 8.0f);
    const float pan = std::clamp(Finite(panStereo, 0.0f), -1.0f, 1.0f);
    if (main_.valid()) module_->SetVoiceParams(main_, vol, p, pan, loop);
    // One-shots never loop, whatever the loop field says.
    for (const auto& o : oneShots_) module_->SetVoiceParams(o.voice, vol * o.scale, p, pan, false);
}

}  // namespace ostrel
