// engine/audio/audio_source.h — a component that plays clips.
// Play() (re)starts `clip` from the beginning; PlayOneShot adds overlapping voices on the same
// source that follow its volume, pitch, pan and mute. Pause/UnPause/Stop act on every voice of
// the source; disabling or destroying the source stops them. isPlaying() is true while any of
// its voices sounds: false while paused and once a non-looping clip has played to its end
// (with the null device, exactly after clip length / pitch of frame time). Field changes are
// (and bus volume changes) are sent to the mixer at the end of the frame; with playOnAwake the clip starts when the
// source is enabled (or at the end of that frame, if the clip is assigned just after).
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_module.h"
#include "engine/core/component.h"

namespace ostrel {

class AudioStream;

class AudioSource : public Component {
public:
    AudioSource();
    ~AudioSource() override;

    AudioClipPtr clip;
    float volume = 1.0f;     // 0 … 1
    float pitch = 1.0f;      // playback speed, 0 … 8 (clamped)
    float panStereo = 0.0f;  // −1 left … 1 right
    bool loop = false;
    bool playOnAwake = false;
    bool mute = false;
    AudioBus bus = AudioBus::Effects;  // whose volume (AudioListener::SetBusVolume) applies

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1.0f);
    // Plays a PCM stream (video sound track) as the main voice; see AudioStream.
    void PlayStream(std::shared_ptr<AudioStream> stream);
    bool isPlaying() const;
    // True while a Pause() holds at least one voice of this source.
    bool isPaused() const;
    // Position of the main voice in seconds of the clip (0 when nothing plays).
    float time() const;
    // Moves the main voice; when stopped, sets where the next Play() starts (once).
    void SetTime(float seconds);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioModule;
    AudioModule* EnsureModule();
    // Called by the module at the end of the frame.
    void SyncToMixer();
    void ForgetModule() {
        module_ = nullptr;
        main_ = {};
        oneShots_.clear();
        mainPaused_ = false;
    }
    void DropEnded() const;
    // Source volume × its bus volume, clamped; 0 when muted.
    float MixVolume() const;

    struct OneShot {
        VoiceHandle voice;
        float scale;
        bool paused;
    };
    AudioModule* module_ = nullptr;
    mutable VoiceHandle main_;
    mutable bool mainPaused_ = false;
    mutable std::vector<OneShot> oneShots_;
    bool autoPlayPending_ = false;
    float nextStart_ = 0.0f;
    struct Sent {
        float volume, pitch, pan, busGain;
        bool mute, loop;
        bool operator==(const Sent&) const = default;
    } sent_{};
};

}  // namespace ostrel
