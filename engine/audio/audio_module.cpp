/*
 * Keeps the game-side table of voices and turns calls from sources and listener into commands for
 * the mixer. StartVoice takes a slot and sends a start command; later calls find the slot through
 * its handle and send more commands. Sending gives a sequence number, and comparing it with what
 * the mixer has processed tells whether the mixer's reported state is up to date. EndFrame syncs
 * the sources, frees finished slots, flushes the commands, and then renders here if no device
 * pulls the mix.
 */
#include "engine/audio/audio_module.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_settings.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_stream.h"
#include "engine/audio/mixer.h"
#include "engine/core/log.h"

namespace ostrel {

using audio::CommandType;
using audio::kMaxVoices;
using audio::kOutputRate;
using audio::MixerCommand;
using audio::VoiceState;

namespace {
constexpr int kNullBlockFrames = 4096;
constexpr double kMaxNullFrameSeconds = 10.0;
}  // namespace

struct AudioModule::Impl {
    audio::Mixer mixer;
    std::unique_ptr<audio::AudioDevice> device;
    double carry = 0.0;
    std::vector<float> scratch = std::vector<float>(size_t(kNullBlockFrames) * 2, 0.0f);

    struct Slot {
        bool inUse = false;
        bool released = false;  // the owner let go; free once the mixer is done with it
        // Starts at 1, so a default VoiceHandle with generation 0 matches no fresh slot.
        uint32_t generation = 1;
        uint64_t startSeq = 0;
        AudioClipPtr clip;
        std::shared_ptr<AudioStream> stream;
        double rate = kOutputRate;
        double pendingSeconds = 0.0;  // reported until the mixer has applied pendingSeq
        uint64_t pendingSeq = 0;
    };
    std::array<Slot, kMaxVoices> slots{};
    std::vector<int> freeSlots;
    int inUse = 0;
    std::vector<AudioSource*> sources;
    float listenerVolume = 1.0f;
    float masterVolume = 1.0f;
    float busVolumes[kAudioBusCount] = {1.0f, 1.0f, 1.0f};
    bool listenerPaused = false;
    bool warnedFull = false;

    // Null for a handle that is out of range, already stopped, or from an earlier use of the slot;
    // callers treat that as a no-op or an ended voice.
    Slot* Alive(VoiceHandle h) {
        if (h.slot < 0 || h.slot >= kMaxVoices) return nullptr;
        Slot& s = slots[size_t(h.slot)];
        if (!s.inUse || s.released || s.generation != h.generation) return nullptr;
        return &s;
    }
    // The sequence check is needed because a reused slot may still show Done from its previous
    // voice until the mixer has processed the new start command.
    bool MixerDone(int slot) const {
        const Slot& s = slots[size_t(slot)];
        return mixer.processedSeq() >= s.startSeq && mixer.voiceState(slot) == VoiceState::Done;
    }
    // Drops the clip and stream, so it must run after the mixer is done reading them. The new
    // generation makes old handles to this slot stale.
    void Free(int slot) {
        Slot& s = slots[size_t(slot)];
        s.inUse = false;
        s.released = false;
        s.clip.reset();
        s.stream.reset();
        ++s.generation;
        --inUse;
        freeSlots.push_back(slot);
    }
    void SendMaster() {
        MixerCommand c;
        c.type = CommandType::SetMaster;
        c.masterVolume = listenerVolume * masterVolume;
        c.masterPaused = listenerPaused;
        mixer.Send(c);
    }
    void RenderNull(double dt) {
        // At 48 kHz a step of 1/144 s is 333.33 samples: two steps render 333 and the third 334.
        // The small epsilon counts a sum just under a whole number, such as 799.9999999, as 800,
        // and the slightly negative carry that leaves is then cleared. A long step is capped at 10
        // s of audio.
        carry += std::clamp(dt, 0.0, kMaxNullFrameSeconds) * kOutputRate;
        int64_t n = int64_t(std::floor(carry + 1e-6));
        carry -= double(n);
        if (carry < 0) carry = 0;
        while (n > 0) {
            const int block = int(std::min<int64_t>(n, kNullBlockFrames));
            mixer.Render(scratch.data(), block);
            n -= block;
        }
    }
};

AudioModule::AudioModule() : impl_(std::make_unique<Impl>()) {
    AudioClip::ClearCache();
    // Pushed in reverse so that pop_back hands out slot 0 first.
    for (int i = kMaxVoices - 1; i >= 0; --i) impl_->freeSlots.push_back(i);
    const AudioDeviceMode mode = AudioSettings::deviceMode();
    // Without an engine, Auto counts as headless and opens no device.
    const bool headless = Engine::exists() ? Engine::current().desc().headless : true;
    const bool wantDevice = mode == AudioDeviceMode::Sdl || (mode == AudioDeviceMode::Auto && !headless);
    if (wantDevice) {
        impl_->device = audio::OpenSdlAudioDevice(impl_->mixer);
        if (!impl_->device) Debug::Log("[Audio] No audio output device; playing silently");
    }
}

AudioModule::~AudioModule() {
    // The audio thread must stop before the mixer and the clips held by the slots are destroyed.
    if (impl_->device) impl_->device->Close();
    impl_->device.reset();
    for (AudioSource* s : impl_->sources) s->ForgetModule();
}

void AudioModule::Register(AudioSource* source) {
    auto& v = impl_->sources;
    if (std::find(v.begin(), v.end(), source) == v.end()) v.push_back(source);
}

void AudioModule::Unregister(AudioSource* source) {
    auto& v = impl_->sources;
    v.erase(std::remove(v.begin(), v.end(), source), v.end());
}

void AudioModule::EndFrame(double dt) {
    Impl& m = *impl_;
    // Syncing never adds or removes sources (they register when created), so index safely.
    for (size_t i = 0; i < m.sources.size(); ++i) m.sources[i]->SyncToMixer();
    // Runs after the sync, where sources may start, stop or drop voices. A voice that ended by
    // itself is freed through VoiceEnded; this loop handles those already released.
    for (int i = 0; i < kMaxVoices; ++i) {
        const auto& s = m.slots[size_t(i)];
        if (s.inUse && s.released && m.MixerDone(i)) m.Free(i);
    }
    m.mixer.Flush();
    // Close comes first, since it hands the mixer back to this thread, which renders from here on,
    // starting in this same frame.
    if (m.device && m.device->lost()) {
        Debug::Log("[Audio] Audio output device lost; playing silently");
        m.device->Close();
        m.device.reset();
        m.carry = 0.0;
    }
    if (!m.device) m.RenderNull(dt);
}

void AudioModule::SetListenerVolume(float volume) {
    const float v = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
    if (v == impl_->listenerVolume) return;
    impl_->listenerVolume = v;
    impl_->SendMaster();
}
float AudioModule::listenerVolume() const { return impl_->listenerVolume; }

void AudioModule::SetListenerPaused(bool paused) {
    if (paused == impl_->listenerPaused) return;
    impl_->listenerPaused = paused;
    impl_->SendMaster();
}
bool AudioModule::listenerPaused() const { return impl_->listenerPaused; }

void AudioModule::SetMasterVolume(float volume) {
    const float v = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
    if (v == impl_->masterVolume) return;
    impl_->masterVolume = v;
    impl_->SendMaster();
}
float AudioModule::masterVolume() const { return impl_->masterVolume; }

void AudioModule::SetBusVolume(AudioBus bus, float volume) {
    const int i = int(bus);
    if (i < 0 || i >= kAudioBusCount) return;
    // No command goes out here; each source multiplies the bus volume in and resends at its next
    // SyncToMixer.
    impl_->busVolumes[i] = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
}
float AudioModule::busVolume(AudioBus bus) const {
    const int i = int(bus);
    return i >= 0 && i < kAudioBusCount ? impl_->busVolumes[i] : 1.0f;
}

bool AudioModule::usingNullDevice() const { return !impl_->device; }
std::string AudioModule::deviceName() const { return impl_->device ? impl_->device->name() : "null"; }
int64_t AudioModule::framesRendered() const { return impl_->mixer.framesRendered(); }
int AudioModule::voicesInUse() const { return impl_->inUse; }

void AudioModule::SetTap(Tap tap) {
    // The mixing thread may be calling the tap, so it is kept out during the swap.
    if (impl_->device) impl_->device->Lock();
    impl_->mixer.SetTap(std::move(tap));
    if (impl_->device) impl_->device->Unlock();
}

VoiceHandle AudioModule::StartVoice(const VoiceRequest& r) {
    Impl& m = *impl_;
    if (!r.stream && (!r.clip || r.clip->samples() <= 0)) return {};
    if (m.freeSlots.empty()) {
        // Reclaim voices whose owners let go and that the mixer has finished.
        for (int i = 0; i < kMaxVoices; ++i)
            if (m.slots[size_t(i)].inUse && m.slots[size_t(i)].released && m.MixerDone(i)) m.Free(i);
    }
    if (m.freeSlots.empty()) {
        // Warned once per module, however many sounds are dropped later.
        if (!m.warnedFull) Debug::LogWarning("[Audio] Too many sounds at once; a sound was dropped");
        m.warnedFull = true;
        return {};
    }
    const int slot = m.freeSlots.back();
    m.freeSlots.pop_back();
    Impl::Slot& s = m.slots[size_t(slot)];
    s.inUse = true;
    s.released = false;
    // The start command carries raw pointers, so the slot shares ownership of the clip or stream
    // until Free.
    s.clip = r.clip;
    s.stream = r.stream;
    s.rate = r.stream ? kOutputRate : r.clip->sampleRate();
    ++m.inUse;

    MixerCommand c;
    c.type = CommandType::Start;
    c.voice = uint16_t(slot);
    c.params = {r.volume, r.pitch, r.pan, r.loop};
    if (r.stream) {
        c.stream = r.stream.get();
    } else {
        c.pcm = r.clip->data().data();
        c.frames = r.clip->samples();
        c.channels = uint8_t(r.clip->channels());
        c.rate = r.clip->sampleRate();
        // Seconds become clip frames at the clip's own rate: 0.5 s at 44100 Hz is frame 22050.
        c.position = std::max(0.0, r.startSeconds) * s.rate;
    }
    s.startSeq = m.mixer.Send(c);
    s.pendingSeconds = r.stream ? 0.0 : std::max(0.0, r.startSeconds);
    s.pendingSeq = s.startSeq;
    return {slot, s.generation};
}

void AudioModule::StopVoice(VoiceHandle h) {
    Impl& m = *impl_;
    Impl::Slot* s = m.Alive(h);
    if (!s) return;
    MixerCommand c;
    c.type = CommandType::Stop;
    c.voice = uint16_t(h.slot);
    m.mixer.Send(c);
    // Kills the handle at once but keeps the slot and its samples until the mixer reports Done.
    s->released = true;
}

void AudioModule::PauseVoice(VoiceHandle h, bool paused) {
    if (!impl_->Alive(h)) return;
    MixerCommand c;
    c.type = paused ? CommandType::Pause : CommandType::Resume;
    c.voice = uint16_t(h.slot);
    impl_->mixer.Send(c);
}

void AudioModule::SetVoiceParams(VoiceHandle h, float volume, float pitch, float pan, bool loop) {
    if (!impl_->Alive(h)) return;
    MixerCommand c;
    c.type = CommandType::SetParams;
    c.voice = uint16_t(h.slot);
    c.params = {volume, pitch, pan, loop};
    impl_->mixer.Send(c);
}

void AudioModule::SeekVoice(VoiceHandle h, double seconds) {
    Impl::Slot* s = impl_->Alive(h);
    // Seeking a stream is ignored.
    if (!s || s->stream) return;
    MixerCommand c;
    c.type = CommandType::Seek;
    c.voice = uint16_t(h.slot);
    c.position = std::max(0.0, seconds) * s->rate;
    s->pendingSeq = impl_->mixer.Send(c);
    s->pendingSeconds = std::max(0.0, seconds);
}

// Not a plain query: the first call that finds the voice done also frees its slot, and later ones
// see a stale handle and return true again.
bool AudioModule::VoiceEnded(VoiceHandle h) {
    Impl& m = *impl_;
    if (!m.Alive(h)) return true;
    if (!m.MixerDone(h.slot)) return false;
    m.Free(h.slot);
    return true;
}

double AudioModule::VoiceSeconds(VoiceHandle h) {
    Impl& m = *impl_;
    Impl::Slot* s = m.Alive(h);
    if (!s) return 0.0;
    // Until the mixer has applied the start or seek, its position is old, so the requested time is
    // given instead.
    if (m.mixer.processedSeq() < s->pendingSeq) return s->pendingSeconds;
    if (s->stream) return s->stream->secondsRead();
    return double(m.mixer.voicePosition(h.slot)) / s->rate;
}

}  // namespace ostrel
