// engine/audio/audio_stream.h — PCM fed continuously from another thread (the video player's
// sound track, a generator), played through AudioSource::PlayStream.
// Frames are always the mixer's format: 48 kHz, stereo, interleaved float (convert before
// writing). One producer thread calls Write; the mixer is the only reader. framesRead() is the
// playback clock of the stream (frames the mixer has consumed): sync video pictures to it.
// An underrun plays silence and does not advance the clock.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace ostrel {

class AudioStream {
public:
    // capacitySeconds of buffered audio (rounded up to whole frames).
    static std::shared_ptr<AudioStream> Create(float capacitySeconds = 0.5f);
    explicit AudioStream(int64_t capacityFrames);

    // Producer side. Returns the frames accepted (fewer when the buffer is full).
    int64_t Write(const float* interleavedStereo, int64_t frames);
    int64_t freeFrames() const;
    // No more data will come: once drained, the voice ends and isPlaying() turns false.
    void SetEnded() { ended_.store(true, std::memory_order_release); }
    bool ended() const { return ended_.load(std::memory_order_acquire); }

    // Consumer side (the mixer). Returns frames read; the rest of `out` is left untouched.
    int64_t Read(float* outInterleavedStereo, int64_t frames);
    int64_t bufferedFrames() const;
    bool drained() const { return ended() && bufferedFrames() == 0; }

    // Frames the mixer has played so far.
    int64_t framesRead() const { return readTotal_.load(std::memory_order_acquire); }
    double secondsRead() const { return double(framesRead()) / 48000.0; }

private:
    std::vector<float> ring_;  // capacity_ frames × 2
    int64_t capacity_;
    std::atomic<int64_t> writeTotal_{0};
    std::atomic<int64_t> readTotal_{0};
    std::atomic<bool> ended_{false};
};

}  // namespace ostrel
