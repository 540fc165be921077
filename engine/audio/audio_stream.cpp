/*
 * Moves interleaved stereo frames from one writing thread to one reading thread without a lock.
 * Both totals only grow: their difference is the amount buffered, and a frame's slot is its total
 * modulo the capacity. Each side stores only its own total, with release order after it has
 * touched the samples, and loads the other side's with acquire order, so a slot is never read
 * before it is filled or reused before it is read.
 */
#include "engine/audio/audio_stream.h"

#include <algorithm>
#include <cmath>

namespace ostrel {

std::shared_ptr<AudioStream> AudioStream::Create(float capacitySeconds) {
    const int64_t frames = std::max<int64_t>(256, int64_t(std::ceil(double(capacitySeconds) * 48000.0)));
    return std::make_shared<AudioStream>(frames);
}

AudioStream::AudioStream(int64_t capacityFrames)
    : ring_(size_t(std::max<int64_t>(1, capacityFrames)) * 2, 0.0f), capacity_(std::max<int64_t>(1, capacityFrames)) {}

int64_t AudioStream::freeFrames() const { return capacity_ - bufferedFrames(); }

int64_t AudioStream::bufferedFrames() const {
    return writeTotal_.load(std::memory_order_acquire) - readTotal_.load(std::memory_order_acquire);
}

int64_t AudioStream::Write(const float* in, int64_t frames) {
    const int64_t w = writeTotal_.load(std::memory_order_relaxed);
    const int64_t r = readTotal_.load(std::memory_order_acquire);
    // With capacity 256, w = 300 and r = 100, 200 frames are held and at most 56 more are
    // accepted.
    const int64_t n = std::min(frames, capacity_ - (w - r));
    for (int64_t i = 0; i < n; ++i) {
        const size_t at = size_t((w + i) % capacity_) * 2;
        ring_[at] = in[i * 2];
        ring_[at + 1] = in[i * 2 + 1];
    }
    if (n > 0) writeTotal_.store(w + n, std::memory_order_release);
    return std::max<int64_t>(0, n);
}

int64_t AudioStream::Read(float* out, int64_t frames) {
    const int64_t r = readTotal_.load(std::memory_order_relaxed);
    const int64_t w = writeTotal_.load(std::memory_order_acquire);
    const int64_t n = std::min(frames, w - r);
    for (int64_t i = 0; i < n; ++i) {
        const size_t at = size_t((r + i) % capacity_) * 2;
        out[i * 2] = ring_[at];
        out[i * 2 + 1] = ring_[at + 1];
    }
    if (n > 0) readTotal_.store(r + n, std::memory_order_release);
    return std::max<int64_t>(0, n);
}

}  // namespace ostrel
