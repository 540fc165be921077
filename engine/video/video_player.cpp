/*
 * Plays a video file on a texture, with its sound on an AudioSource. Prepare starts a decoder, and
 * Update polls it until it is ready, then moves the clock and shows the newest picture due. Play
 * may come before preparation ends; the request is remembered and carried out by PollPreparation.
 * Sound, while it plays, corrects the clock, and ReachEnd loops or stops once pictures and sound
 * are both over.
 */
#include "engine/video/video_player.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/video/video_decoder.h"

namespace ostrel {

using video_detail::DecoderStatus;
using video_detail::VideoDecoder;

namespace {

// How far the picture may drift from the sound before it jumps to it.
constexpr double kMaxAudioDrift = 0.06;
// Longest a headless frame waits for the decoder (a stuck decoder must not hang a test).
constexpr int kHeadlessWaitMs = 2000;

// Tests for an engine first, because the player may be used without one.
bool Headless() { return Engine::exists() && Engine::current().desc().headless; }

}  // namespace

VideoPlayer::VideoPlayer() = default;
VideoPlayer::~VideoPlayer() { Release(); }

int VideoPlayer::width() const { return texture_ ? texture_->width() : 0; }
int VideoPlayer::height() const { return texture_ ? texture_->height() : 0; }

void VideoPlayer::Start() {
    // Does nothing if a script has already asked for playback or a picture has been shown.
    if (playOnAwake && !playing_ && !playRequested_ && frameIndex_ < 0) Play();
}

void VideoPlayer::OnEnable() {
    if (resumeOnEnable_) {
        resumeOnEnable_ = false;
        Play();
    }
}

void VideoPlayer::OnDisable() {
    if (isPlaying()) {
        Pause();
        // Set only when disabling interrupted playback, so a video the user had paused stays
        // paused on enabling.
        resumeOnEnable_ = true;
    }
}

void VideoPlayer::OnDestroy() { Release(); }

// Can block while the worker finishes. prepared_ is left as it is, so callers that go on using the
// player must clear it.
void VideoPlayer::Release() {
    decoder_.reset();  // stops and joins the worker
    preparing_ = false;
}

void VideoPlayer::Prepare() {
    if ((preparing_ || prepared_) && preparedUrl_ == url) return;
    // A new file: start over.
    Release();
    // Must come before audioClipReady_ is cleared: the flag tells that this player gave the source
    // a clip.
    if (AudioSource* s = targetAudioSource.get(); s && audioClipReady_) s->Stop();
    prepared_ = false;
    playing_ = paused_ = atEnd_ = false;
    audioClip_.reset();
    audioClipReady_ = false;
    clock_ = 0;
    length_ = 0;
    frameIndex_ = -1;
    lastFrameTime_ = -1;
    preparedUrl_ = url;
    preparing_ = true;
    if (url.empty()) return;  // reported in Update
    decoder_ = std::make_unique<VideoDecoder>(url);
}

void VideoPlayer::Play() {
    if (!prepared_) {
        playRequested_ = true;
        Prepare();
        return;
    }
    if (playing_ && paused_) {
        paused_ = false;
        if (AudioSource* s = SoundSource(false); s && audioClipReady_) s->UnPause();
        return;
    }
    if (playing_) return;
    // Continues from the current position only if a picture was shown, the clock has moved and the
    // end was not reached.
    StartPlayback(atEnd_ || frameIndex_ < 0 || clock_ == 0);
}

void VideoPlayer::Pause() {
    if (!prepared_) {
        // Before preparation is done there is nothing to pause, so this withdraws a waiting Play
        // request.
        playRequested_ = false;
        return;
    }
    if (!playing_ || paused_) return;
    paused_ = true;
    if (AudioSource* s = SoundSource(false); s && audioClipReady_) s->Pause();
}

void VideoPlayer::Stop() {
    playRequested_ = false;
    if (AudioSource* s = SoundSource(false); s && audioClipReady_) s->Stop();
    // Taken before the fields are reset. A video still at its start needs no seek, and its queued
    // pictures are kept.
    bool moved = playing_ || clock_ > 0 || atEnd_;
    playing_ = paused_ = atEnd_ = false;
    clock_ = 0;
    if (decoder_ && prepared_ && moved) {
        decoder_->Seek(0);
        frameIndex_ = -1;
        lastFrameTime_ = -1;
    }
}

AudioSource* VideoPlayer::SoundSource(bool create) {
    if (AudioSource* s = targetAudioSource.get()) return s;
    // A source is found or added only when there is sound to play, and not while the object is
    // being destroyed. It is then remembered as the target.
    if (!create || !playAudio || !audioClipReady_ || isDestroying()) return nullptr;
    AudioSource* s = gameObject().GetComponent<AudioSource>();
    if (!s) s = &gameObject().AddComponent<AudioSource>();
    targetAudioSource = s;
    return s;
}

void VideoPlayer::StartPlayback(bool fromStart) {
    // A freshly prepared decoder already has its first pictures queued, so it seeks only after
    // some were used.
    if (fromStart && (atEnd_ || frameIndex_ >= 0)) {
        decoder_->Seek(0);
        frameIndex_ = -1;
        lastFrameTime_ = -1;
    }
    if (fromStart) clock_ = 0;
    atEnd_ = false;
    playing_ = true;
    paused_ = false;
    playRequested_ = false;
    // Makes the next AdvanceAndPresent skip adding frame time, so the first picture is chosen for
    // clock_ as set here.
    startedThisFrame_ = true;
    if (AudioSource* s = SoundSource(true); s && audioClipReady_ && playAudio) {
        s->clip = audioClip_;
        // The player does its own looping in ReachEnd, so the source must not repeat the clip by
        // itself.
        s->loop = false;
        s->Stop();
        s->SetTime(float(clock_));
        s->Play();
    }
    AdvanceAndPresent();
}

void VideoPlayer::RaiseError(const std::string& message) {
    Debug::LogWarning("[Video] " + message);
    // State is cleared before the handlers run, so one of them may set another url and call Play.
    Release();
    prepared_ = false;
    playing_ = paused_ = false;
    playRequested_ = false;
    errorReceived.Invoke(*this, message);
}

void VideoPlayer::PollPreparation() {
    if (!preparing_) return;
    if (!decoder_) {
        preparing_ = false;
        RaiseError("No video file set");
        return;
    }
    DecoderStatus st = decoder_->status();
    // Queued times are never below 0, so waiting for a time after -1 ends with the first picture,
    // a failure or the timeout.
    if (st == DecoderStatus::Preparing && Headless()) {
        // Headless runs step frames faster than real time: give the decoder its moment.
        decoder_->WaitForFrameAfter(-1.0, kHeadlessWaitMs);
        st = decoder_->status();
    }
    if (st == DecoderStatus::Preparing) return;
    preparing_ = false;
    if (st == DecoderStatus::Failed) {
        RaiseError(decoder_->error());
        return;
    }
    video_detail::VideoInfo info = decoder_->info();
    length_ = info.length;
    frameRate_ = info.frameRate;
    // The same texture object is kept for later videos, so whatever already shows it follows
    // along.
    if (!texture_) texture_ = std::make_shared<Texture2D>(info.width, info.height);
    else if (texture_->width() != info.width || texture_->height() != info.height)
        texture_->Resize(info.width, info.height);
    texture_->name = "Video " + std::filesystem::path(url).filename().string();
    texture_->wrap = TextureWrap::Clamp;
    texture_->filter = TextureFilter::Bilinear;
    texture_->mipmaps = false;
    // Black until the first frame arrives.
    auto& px = texture_->pixels();
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = px[i + 1] = px[i + 2] = 0;
        px[i + 3] = 255;
    }
    texture_->MarkDirty();
    if (std::string w = decoder_->audioWarning(); !w.empty())
        Debug::LogWarning("[Video] " + w + "; playing without sound");
    std::vector<float> pcm = decoder_->TakeAudio();
    if (!pcm.empty()) {
        audioClip_ = AudioClip::Create(texture_->name + " (sound)", std::move(pcm), 2, 48000);
        audioClipReady_ = audioClip_ != nullptr;
    }
    // Set before the event so that a handler can call Play directly. The line after it tests
    // again, since a handler may have started playback or begun preparing another file.
    prepared_ = true;
    prepareCompleted.Invoke(*this);
    if (playRequested_ && prepared_ && !playing_) StartPlayback(true);
}

void VideoPlayer::AdvanceAndPresent() {
    if (!decoder_) return;
    if (!startedThisFrame_ && !paused_) clock_ += Time::deltaTime();
    startedThisFrame_ = false;
    // Follow the sound when it plays: the mixer's clock is the one the player hears.
    if (AudioSource* s = targetAudioSource.get(); s && audioClipReady_ && !paused_ && s->isPlaying()) {
        // Small differences are left alone to avoid jitter: with the clock at 2.00, sound at 2.05
        // changes nothing, while 2.08 moves the clock to 2.08.
        double heard = s->time();
        if (std::abs(heard - clock_) > kMaxAudioDrift) clock_ = heard;
    }
    const bool headless = Headless();
    std::optional<video_detail::DecodedFrame> latest;
    for (;;) {
        // Skips pictures that are already outdated but still counts them. At 25 fps from the
        // start, a clock of 0.10 pops 0.00, 0.04 and 0.08, shows the last and leaves frameIndex_
        // at 2.
        while (auto f = decoder_->PopDue(clock_)) {
            if (latest) decoder_->Recycle(std::move(latest->rgba));
            latest = std::move(f);
            ++frameIndex_;
        }
        if (decoder_->status() == DecoderStatus::Failed || decoder_->finished()) break;
        if (auto front = decoder_->FrontTime(); front && *front > clock_) break;
        if (!headless) break;  // real time: show what is there, the decoder catches up
        decoder_->WaitForFrameAfter(clock_, kHeadlessWaitMs);
        if (!decoder_->FrontTime() && !decoder_->finished()) break;  // timed out
    }
    if (latest && texture_ && latest->rgba.size() == texture_->pixels().size()) {
        // Swapping avoids a copy, and the old pixels go back to the decoder as a spare buffer. The
        // size check above keeps the texture's pixel count right.
        std::swap(texture_->pixels(), latest->rgba);
        texture_->MarkDirty();
        decoder_->Recycle(std::move(latest->rgba));
        lastFrameTime_ = latest->pts;
    }
    const double frameLength = frameRate_ > 0 ? 1.0 / frameRate_ : 0.0;
    if (decoder_->status() == DecoderStatus::Failed) {
        // Damage part-way: the pictures decoded before it still play, then the error comes.
        if (!decoder_->FrontTime() && clock_ >= lastFrameTime_ + frameLength - 1e-6) RaiseError(decoder_->error());
        return;
    }
    if (decoder_->finished()) {
        // The last picture stays for its full frame and longer sound plays out: a last picture at
        // 9.96 at 25 fps ends at 10.00, but 10.20 s of sound moves the end to 10.20.
        double end = std::max(lastFrameTime_ + frameLength, audioClipReady_ ? double(audioClip_->length()) : 0.0);
        if (clock_ >= end - 1e-6) ReachEnd();
    }
}

void VideoPlayer::ReachEnd() {
    if (isLooping) {
        // playing_ is still true here, so the check below can tell whether a handler stopped the
        // video.
        loopPointReached.Invoke(*this);
        if (!playing_ || !decoder_) return;  // a handler stopped it
        StartPlayback(true);
        return;
    }
    // The final state is set before the event, so a handler that calls Play restarts from the
    // beginning.
    playing_ = false;
    paused_ = false;
    atEnd_ = true;
    loopPointReached.Invoke(*this);
}

void VideoPlayer::Update() {
    // Preparation is polled first, so a video that has just become ready starts in this same
    // update.
    PollPreparation();
    if (playing_ && !paused_) AdvanceAndPresent();
}

}  // namespace ostrel
