// tools/intro/mp4_writer.h — writes RGBA frames and float PCM into an MP4 file with FFmpeg.
// Used by the intro generator (H.264 + AAC) and by the video player's tests (tiny clips made
// with FFmpeg's own MPEG-4 encoder). Frames are given top row first; audio is interleaved float
// in [-1, 1]. Output is bit-exact for the same input and options (one encoder thread).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace kelvane_tools {

struct Mp4WriterOptions {
    std::string path;
    int width = 1280;
    int height = 720;
    int fps = 30;
    std::string videoCodec = "libx264";  // or "mpeg4" (no external library)
    int crf = 23;                        // libx264 quality
    std::string preset = "medium";       // libx264 speed
    int videoBitrate = 400000;           // encoders without crf
    bool audio = true;
    int sampleRate = 48000;
    int channels = 2;
    int audioBitrate = 128000;
    bool faststart = true;  // index at the start of the file
};

class Mp4Writer {
public:
    Mp4Writer();
    ~Mp4Writer();
    Mp4Writer(const Mp4Writer&) = delete;
    Mp4Writer& operator=(const Mp4Writer&) = delete;

    bool Open(const Mp4WriterOptions& options);
    // width*height*4 bytes, RGBA, top row first.
    bool WriteVideoFrame(const uint8_t* rgba);
    // `frames` frames of `channels` interleaved floats.
    bool WriteAudio(const float* interleaved, int frames);
    // Flushes the encoders and writes the index; the file is complete only after this.
    bool Finish();
    const std::string& error() const { return error_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string error_;
};

}  // namespace kelvane_tools
