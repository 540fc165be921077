// engine/video/video_player.h — plays a video file onto a texture, with its sound.
// Set `url`, Prepare() (or Play(), which prepares first) and show texture(), e.g. full-screen
// with a UI Image. A worker decodes ahead into a small queue; each Update shows the frame due at
// the playback time (game time, kept with the sound) in the same Texture2D. The sound track is
// decoded whole at Prepare and plays through an AudioSource on this object (added if missing).
// Notifications come on the main thread in Update: prepareCompleted, loopPointReached (every
// end, looping or not), errorReceived (missing or broken file; never a crash). Headless engines
// wait for the decoder so every frame is shown. Threading: video_decoder.cpp.
#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/texture.h"
#include "engine/video/video_event.h"

namespace ostrel {

class AudioSource;
class AudioClip;

namespace video_detail {
class VideoDecoder;
}

class VideoPlayer : public Component {
public:
    VideoPlayer();
    ~VideoPlayer() override;

    std::string url;  // path of the video file
    bool isLooping = false;
    bool playOnAwake = false;  // Play() when first enabled
    bool playAudio = true;     // send the sound track to the mixer
    // Where the sound plays; empty = an AudioSource on this object (added when needed).
    Ref<AudioSource> targetAudioSource;

    // Starts opening and decoding `url`; prepareCompleted follows (or errorReceived).
    void Prepare();
    bool isPrepared() const { return prepared_; }
    // Starts or resumes playback; prepares first when needed. Plays again from the start
    // after the end was reached.
    void Play();
    void Pause();
    // Stops and rewinds to the start; stays prepared, the texture keeps its last picture.
    void Stop();
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return playing_ && paused_; }

    double time() const { return clock_; }  // playback position in seconds
    double length() const { return length_; }
    int width() const;
    int height() const;
    double frameRate() const { return frameRate_; }
    int64_t frame() const { return frameIndex_; }  // frames shown since the start (-1: none)
    bool hasAudio() const { return audioClipReady_; }
    // The current picture (null until prepared). The same object for the player's life.
    TexturePtr texture() const { return texture_; }

    VideoEvent<VideoPlayer&> prepareCompleted;
    VideoEvent<VideoPlayer&> loopPointReached;
    VideoEvent<VideoPlayer&, const std::string&> errorReceived;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

private:
    void PollPreparation();
    void StartPlayback(bool fromStart);
    void AdvanceAndPresent();
    void ReachEnd();
    void RaiseError(const std::string& message);
    void Release();
    // The source the sound plays on; `create` adds one to this object when there is none.
    AudioSource* SoundSource(bool create);

    std::unique_ptr<video_detail::VideoDecoder> decoder_;
    std::string preparedUrl_;
    TexturePtr texture_;
    std::shared_ptr<AudioClip> audioClip_;
    bool audioClipReady_ = false;
    bool preparing_ = false;
    bool prepared_ = false;
    bool playRequested_ = false;
    bool playing_ = false;
    bool paused_ = false;
    bool atEnd_ = false;
    bool startedThisFrame_ = false;
    bool resumeOnEnable_ = false;
    double clock_ = 0;
    double length_ = 0;
    double frameRate_ = 0;
    double lastFrameTime_ = -1;
    int64_t frameIndex_ = -1;
};

}  // namespace ostrel
