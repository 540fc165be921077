// engine/video/video_decoder.h — internal: one video file decoded on a worker thread.
// The worker opens the file, decodes the whole sound track (48 kHz stereo float) and reports
// Ready, then keeps a small queue of RGBA frames (bottom row first, like Texture2D) filled
// ahead of the player. The player pops frames by time, hands spent buffers back (Recycle) and
// asks for Seek(0) to loop or rewind. Any failure turns the status to Failed with a message.
// FFmpeg stays inside the .cpp. Used only by VideoPlayer.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ostrel::video_detail {

struct VideoInfo {
    int width = 0;
    int height = 0;
    double length = 0;     // seconds (the longest stream)
    double frameRate = 0;  // frames per second (average)
    bool hasAudio = false;
};

struct DecodedFrame {
    double pts = 0;  // seconds from the start of the video
    std::vector<uint8_t> rgba;
};

enum class DecoderStatus { Preparing, Ready, Failed };

class VideoDecoder {
public:
    explicit VideoDecoder(std::string path, size_t queueCapacity = 5);
    ~VideoDecoder();  // stops and joins the worker
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    DecoderStatus status() const;
    std::string error() const;
    // Valid once Ready.
    VideoInfo info() const;
    // The decoded sound track (interleaved stereo, 48 kHz); empty without one. Once.
    std::vector<float> TakeAudio();
    // A note about the sound track that did not stop the video (e.g. it failed to decode).
    std::string audioWarning() const;

    // Pops the front frame if its time is at or before `seconds`.
    std::optional<DecodedFrame> PopDue(double seconds);
    // Time of the front frame, if one is queued.
    std::optional<double> FrontTime() const;
    // True when the worker has decoded the last frame and the queue is empty.
    bool finished() const;
    // Waits (at most timeoutMs) until a frame later than `seconds` is queued, the stream has
    // ended, the queue is full or the decoder failed.
    void WaitForFrameAfter(double seconds, int timeoutMs);
    void Recycle(std::vector<uint8_t>&& buffer);
    // Restarts decoding at `seconds` (0 = start); queued frames are dropped.
    void Seek(double seconds);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ostrel::video_detail
