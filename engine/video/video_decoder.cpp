/*
 * Decodes one video file with FFmpeg on a worker thread and hands timed RGBA pictures to the
 * player through a bounded queue. Run opens the file, decodes the sound in full, reports Ready,
 * then loops: wait for room, decode, convert, queue. The public methods touch only state guarded
 * by the mutex and wake the worker when they make room, seek or stop. Seeking is a request that
 * the worker carries out later, and a generation number keeps pictures decoded before it out of
 * the queue.
 */
#include "engine/video/video_decoder.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace ostrel::video_detail {

namespace {

// The player creates its clip with the same 48000 and two channels, so these values must change
// together.
constexpr int kMixRate = 48000;
// Longest sound track decoded into memory (about 110 MB of float samples).
constexpr double kMaxAudioSeconds = 300.0;
// Broken packets tolerated in a row before the video counts as unreadable.
constexpr int kMaxConsecutiveErrors = 8;

std::string AvError(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof buf);
    return buf;
}

// The FFmpeg log level is process-wide, and several decoders may start their workers at once, so
// it is set a single time.
void SetLogLevelOnce() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_ERROR); });
}

// Owns an opened input and one decoder for one of its streams.
struct Input {
    AVFormatContext* fmt = nullptr;
    AVCodecContext* dec = nullptr;
    int stream = -1;
    // Both calls accept null pointers, so an Input whose opening failed half-way is released the
    // same way as a complete one.
    ~Input() {
        avcodec_free_context(&dec);
        avformat_close_input(&fmt);
    }
};

}  // namespace

// The fields from status to generation are shared and need the mutex, with one exception: the
// worker may read info unlocked after Open, because no other thread writes it. path and capacity
// are set before the thread starts and do not change afterwards.
struct VideoDecoder::Impl {
    std::string path;
    size_t capacity;

    mutable std::mutex mutex;
    std::condition_variable workerWake;        // room in the queue, a seek, stop
    mutable std::condition_variable mainWake;  // a frame, the end, a failure, ready
    DecoderStatus status = DecoderStatus::Preparing;
    std::string error;
    std::string audioWarning;
    VideoInfo info;
    std::vector<float> audio;
    std::deque<DecodedFrame> queue;
    std::vector<std::vector<uint8_t>> pool;
    bool endOfStream = false;
    std::optional<double> seekTo;
    uint64_t generation = 0;  // moves on at every seek; older frames are dropped
    // Atomic because the FFmpeg interrupt callback and the decoding loops read it without holding
    // the mutex.
    std::atomic<bool> stop{false};
    std::thread worker;

    // Worker-only state.
    Input video;
    SwsContext* sws = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    bool draining = false;
    // -1 means that no picture has been timed since opening or the last seek.
    double lastPts = -1;
    double startTime = 0;
    bool audioPresent = false;
    int64_t packetsEnd = INT64_MIN;  // latest end time of a picture packet read (stream units)

    ~Impl() {
        sws_freeContext(sws);
        av_frame_free(&frame);
        av_packet_free(&packet);
    }

    // A non-zero result makes FFmpeg abandon a blocking read, so the destructor's join need not
    // wait for slow input to finish.
    static int Interrupt(void* opaque) { return static_cast<Impl*>(opaque)->stop.load() ? 1 : 0; }

    // Leaves the queue alone, so the player can still show pictures decoded before the failure.
    // The worker returns from Run after calling this.
    void Fail(std::string message) {
        std::lock_guard lock(mutex);
        status = DecoderStatus::Failed;
        error = std::move(message);
        mainWake.notify_all();
    }

    // On failure, whatever was already allocated stays in `in` and is released by its destructor;
    // the caller only has to deal with the message.
    bool OpenInput(Input& in, AVMediaType type, std::string& message) {
        // The context is allocated by hand so that the interrupt callback is already in place
        // while the file is being opened.
        in.fmt = avformat_alloc_context();
        in.fmt->interrupt_callback.callback = &Impl::Interrupt;
        in.fmt->interrupt_callback.opaque = this;
        int rc = avformat_open_input(&in.fmt, path.c_str(), nullptr, nullptr);
        if (rc < 0) {
            in.fmt = nullptr;  // freed by avformat_open_input on failure
            message = "Cannot open video '" + path + "': " + AvError(rc);
            return false;
        }
        rc = avformat_find_stream_info(in.fmt, nullptr);
        if (rc < 0) {
            message = "Cannot read video '" + path + "': " + AvError(rc);
            return false;
        }
        const AVCodec* codec = nullptr;
        in.stream = av_find_best_stream(in.fmt, type, -1, -1, &codec, 0);
        if (in.stream < 0 || !codec) {
            message = std::string("No ") + (type == AVMEDIA_TYPE_VIDEO ? "video" : "audio") + " stream in '" + path +
                      "'";
            return false;
        }
        // The demuxer then skips packets of the other streams. Sound and pictures do not compete
        // here, since each has its own Input.
        for (unsigned i = 0; i < in.fmt->nb_streams; ++i)
            if (int(i) != in.stream) in.fmt->streams[i]->discard = AVDISCARD_ALL;
        in.dec = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(in.dec, in.fmt->streams[in.stream]->codecpar);
        in.dec->thread_count = 1;  // one 720p picture decodes in a few ms: no codec threads
        rc = avcodec_open2(in.dec, codec, nullptr);
        if (rc < 0) {
            message = "Cannot decode video '" + path + "': " + AvError(rc);
            return false;
        }
        return true;
    }

    // The whole sound track, resampled to the mixer's format. Failures only lose the sound.
    void DecodeAudio() {
        // A second Input on the same file gives the sound its own read position; reading to its
        // end leaves the picture stream at the start.
        Input in;
        std::string message;
        if (!audioPresent) return;  // a file without sound is normal
        if (!OpenInput(in, AVMEDIA_TYPE_AUDIO, message)) {
            audioWarning = message;
            return;
        }
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        SwrContext* swr = nullptr;
        AVChannelLayout inLayout;
        // Some files give only a channel count. The resampler needs a real layout, so a default
        // one is chosen for that count: 2 becomes stereo, and 0 is treated as 1, mono.
        if (in.dec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || in.dec->ch_layout.nb_channels == 0)
            av_channel_layout_default(&inLayout, std::max(1, in.dec->ch_layout.nb_channels));
        else av_channel_layout_copy(&inLayout, &in.dec->ch_layout);
        int rc = swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_FLT, kMixRate, &inLayout, in.dec->sample_fmt,
                                     in.dec->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&inLayout);
        if (rc < 0 || swr_init(swr) < 0) {
            swr_free(&swr);
            audioWarning = "Cannot convert the sound of '" + path + "'";
            return;
        }
        AVPacket* pkt = av_packet_alloc();
        AVFrame* f = av_frame_alloc();
        std::vector<float> out;
        // Counts single floats over both channels: 300 s * 48000 * 2 = 28,800,000.
        const size_t maxSamples = size_t(kMaxAudioSeconds * kMixRate) * 2;
        int errors = 0;
        // Grows the output by the resampler's upper bound, then trims it to what was written. With
        // a bound of 1100 and 1024 samples delivered, it grows by 2200 floats and keeps 2048. A
        // null source flushes samples the resampler still holds.
        auto convert = [&](const AVFrame* src) {
            int capacity = swr_get_out_samples(swr, src ? src->nb_samples : 0);
            if (capacity <= 0) return;
            size_t at = out.size();
            out.resize(at + size_t(capacity) * 2);
            uint8_t* dst = reinterpret_cast<uint8_t*>(out.data() + at);
            int got = swr_convert(swr, &dst, capacity, src ? const_cast<const uint8_t**>(src->extended_data) : nullptr,
                                  src ? src->nb_samples : 0);
            out.resize(at + size_t(std::max(got, 0)) * 2);
        };
        auto receive = [&] {
            while (avcodec_receive_frame(in.dec, f) == 0) {
                convert(f);
                av_frame_unref(f);
            }
        };
        // The limit is tested between packets, so the last one may overshoot it; the resize after
        // the loop cuts the excess.
        while (!stop && out.size() < maxSamples) {
            rc = av_read_frame(in.fmt, pkt);
            if (rc < 0) break;  // the end, or damage: keep what was decoded
            if (pkt->stream_index == in.stream) {
                if (avcodec_send_packet(in.dec, pkt) < 0) {
                    // Only failures in a row count, as an accepted packet resets the counter; the
                    // ninth in a row ends the track, keeping the sound decoded so far.
                    if (++errors > kMaxConsecutiveErrors) {
                        av_packet_unref(pkt);
                        break;
                    }
                } else {
                    errors = 0;
                }
                receive();
            }
            av_packet_unref(pkt);
        }
        // The order matters: the null packet makes the decoder give up its last frames, receive
        // passes them to the resampler, and only then is the resampler flushed.
        avcodec_send_packet(in.dec, nullptr);
        receive();
        convert(nullptr);
        if (out.size() > maxSamples) out.resize(maxSamples);
        av_frame_free(&f);
        av_packet_free(&pkt);
        swr_free(&swr);
        std::lock_guard lock(mutex);
        audio = std::move(out);
        info.hasAudio = !audio.empty();
        // Two floats make one sample frame, so 96,000 floats are 48,000 frames, or 1 s. Open must
        // have stored the picture length first, because the longer of the two wins.
        if (info.hasAudio) info.length = std::max(info.length, double(audio.size() / 2) / kMixRate);
    }

    // Must run before DecodeAudio, which needs audioPresent and the length stored here. On failure
    // it has already called Fail, so Run just returns.
    bool Open() {
        SetLogLevelOnce();
        std::string message;
        if (!OpenInput(video, AVMEDIA_TYPE_VIDEO, message)) {
            Fail(message);
            return false;
        }
        AVStream* st = video.fmt->streams[video.stream];
        if (video.dec->width <= 0 || video.dec->height <= 0 || video.dec->width > 8192 || video.dec->height > 8192) {
            Fail("Video '" + path + "' has no usable picture size");
            return false;
        }
        VideoInfo i;
        i.width = video.dec->width;
        i.height = video.dec->height;
        // The average rate comes first, then the stream's base rate, then 30. Rates are fractions:
        // 30000/1001 gives about 29.97.
        AVRational rate = st->avg_frame_rate.num > 0 ? st->avg_frame_rate : st->r_frame_rate;
        i.frameRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 30.0;
        // Stream durations count in time base units, so 900000 at 1/90000 is 10 s. The container's
        // own duration is the fallback and uses AV_TIME_BASE units.
        if (st->duration != AV_NOPTS_VALUE && st->duration > 0) i.length = double(st->duration) * av_q2d(st->time_base);
        else if (video.fmt->duration > 0) i.length = double(video.fmt->duration) / AV_TIME_BASE;
        audioPresent = av_find_best_stream(video.fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) >= 0;
        // Streams need not begin at zero. This offset is subtracted from picture times and added
        // back for seeks, so the player sees times counted from 0.
        startTime = st->start_time != AV_NOPTS_VALUE ? double(st->start_time) * av_q2d(st->time_base) : 0.0;
        frame = av_frame_alloc();
        packet = av_packet_alloc();
        {
            std::lock_guard lock(mutex);
            info = i;
        }
        return true;
    }

    // Converts `frame` into an RGBA buffer, bottom row first.
    bool Convert(std::vector<uint8_t>& rgba) {
        const int w = info.width, h = info.height;
        // The scaler is reused while size and format stay the same and rebuilt when they change. A
        // picture that changes size mid-stream is scaled to the size in info, so each buffer keeps
        // w * h * 4 bytes.
        sws = sws_getCachedContext(sws, frame->width, frame->height, AVPixelFormat(frame->format), w, h,
                                   AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!sws) return false;
        int space = SWS_CS_DEFAULT;
        if (frame->colorspace == AVCOL_SPC_BT709) space = SWS_CS_ITU709;
        else if (frame->colorspace == AVCOL_SPC_BT2020_NCL || frame->colorspace == AVCOL_SPC_BT2020_CL)
            space = SWS_CS_BT2020;
        const int* coefficients = sws_getCoefficients(space);
        // Video usually stores limited-range levels, and the JPEG range marks full ones. The
        // output is always full range; the last three arguments leave brightness, contrast and
        // saturation unchanged.
        int fullRange = frame->color_range == AVCOL_RANGE_JPEG ? 1 : 0;
        sws_setColorspaceDetails(sws, coefficients, fullRange, coefficients, 1, 0, 1 << 16, 1 << 16);
        rgba.resize(size_t(w) * h * 4);
        // Written upside down: the last row first, walking up with a negative stride.
        uint8_t* dst[4] = {rgba.data() + size_t(h - 1) * w * 4, nullptr, nullptr, nullptr};
        // For a 4 by 3 picture a row is 16 bytes: writing starts at byte 32 and the stride of -16
        // then leads to bytes 16 and 0.
        int stride[4] = {-w * 4, 0, 0, 0};
        return sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, stride) == h;
    }

    // End is also returned when stop is set, so Run checks stop before it acts on the result.
    enum class Step { Frame, End, Error };

    // Decodes the next picture into `frame`.
    Step DecodeNext(std::string& message) {
        int errors = 0;
        for (;;) {
            if (stop) return Step::End;
            // The decoder is asked for a picture first and fed only when it answers EAGAIN. One
            // packet may yield no picture or several, and this order hands out each one before
            // more input goes in.
            int rc = avcodec_receive_frame(video.dec, frame);
            if (rc == 0) return Step::Frame;
            if (rc == AVERROR_EOF) return Step::End;
            if (rc != AVERROR(EAGAIN)) {
                if (++errors > kMaxConsecutiveErrors) {
                    message = "Video '" + path + "' is damaged: " + AvError(rc);
                    return Step::Error;
                }
                continue;
            }
            // The end has already been signalled and there is nothing more to feed, so asking for
            // input now means that the pictures have run out.
            if (draining) return Step::End;
            rc = av_read_frame(video.fmt, packet);
            if (rc == AVERROR_EOF) {
                // The demuxer also reports a plain end when the file was cut off: compare
                // the last picture read with the length the file's index promises.
                if (CutShort(message)) return Step::Error;
                // The decoder can hold pictures back for reordering. A null packet releases them,
                // and the loop goes on receiving until it reports the end.
                avcodec_send_packet(video.dec, nullptr);
                draining = true;
                continue;
            }
            if (rc < 0) {
                // The interrupt callback makes the read fail during shutdown; that must not be
                // reported as a damaged file.
                if (stop) return Step::End;
                // Anything but a clean end: a damaged or cut-off file.
                message = "Cannot read video '" + path + "' (damaged or cut short): " + AvError(rc);
                return Step::Error;
            }
            if (packet->stream_index == video.stream) {
                // Packets come in decoding order, so their times can go back and forth; the
                // maximum records how far the pictures really reach.
                if (packet->pts != AV_NOPTS_VALUE)
                    packetsEnd = std::max(packetsEnd, packet->pts + std::max<int64_t>(packet->duration, 0));
                rc = avcodec_send_packet(video.dec, packet);
                if (rc < 0 && rc != AVERROR(EAGAIN)) {
                    if (++errors > kMaxConsecutiveErrors) {
                        av_packet_unref(packet);
                        message = "Video '" + path + "' is damaged: " + AvError(rc);
                        return Step::Error;
                    }
                } else {
                    errors = 0;
                }
            }
            av_packet_unref(packet);
        }
    }

    // Returns false when the stream states no duration or no timed packet was read since the last
    // seek, as there is then nothing to compare.
    bool CutShort(std::string& message) const {
        const AVStream* st = video.fmt->streams[video.stream];
        if (st->duration <= 0 || packetsEnd == INT64_MIN) return false;
        const double tb = av_q2d(st->time_base);
        const double start = st->start_time != AV_NOPTS_VALUE ? double(st->start_time) : 0.0;
        const double reached = (double(packetsEnd) - start) * tb;
        const double promised = double(st->duration) * tb;
        // Two frames of tolerance allow for small rounding in the index. At 30 fps that is about
        // 0.067 s: of a promised 10 s, reaching 9.95 passes and 9.90 counts as cut short.
        const double slack = 2.0 / (info.frameRate > 0 ? info.frameRate : 30.0);
        if (reached >= promised - slack) return false;
        char buf[96];
        std::snprintf(buf, sizeof buf, " (pictures end at %.2f s of %.2f s)", reached, promised);
        message = "Video '" + path + "' is cut short" + buf;
        return true;
    }

    // Runs on the worker without the mutex, as it uses only worker state and may read the file.
    void DoSeek(double seconds) {
        AVStream* st = video.fmt->streams[video.stream];
        // Converts to stream units: 2 s with a start time of 0.5 and a time base of 1/1000 gives
        // 2500. The backward flag lands on a key frame at or before that point, where decoding can
        // begin.
        int64_t ts = int64_t((seconds + startTime) / av_q2d(st->time_base));
        av_seek_frame(video.fmt, video.stream, ts, AVSEEK_FLAG_BACKWARD);
        // Drops pictures held from the old position and takes the decoder out of its drained
        // state; without this it would accept no packets after the end was reached.
        avcodec_flush_buffers(video.dec);
        draining = false;
        lastPts = -1;
        packetsEnd = INT64_MIN;
    }

    void Run() {
        if (!Open()) return;
        DecodeAudio();
        if (stop) return;
        {
            std::lock_guard lock(mutex);
            // Ready is announced only after the sound is done, so info and audio are complete when
            // the player reads them.
            if (status == DecoderStatus::Preparing) status = DecoderStatus::Ready;
            mainWake.notify_all();
        }
        const double frameStep = info.frameRate > 0 ? 1.0 / info.frameRate : 1.0 / 30.0;
        for (;;) {
            uint64_t gen;
            std::vector<uint8_t> buffer;
            {
                std::unique_lock lock(mutex);
                // At the end of the stream the worker sleeps here instead of leaving, so a later
                // Seek can start another round on the same open file.
                workerWake.wait(lock, [&] {
                    return stop || seekTo.has_value() || (queue.size() < capacity && !endOfStream);
                });
                if (stop) return;
                if (seekTo) {
                    double to = *seekTo;
                    seekTo.reset();
                    // The file seek runs unlocked so the player is not held up. If another Seek
                    // arrives meanwhile, seekTo is set again and the next pass handles it.
                    lock.unlock();
                    DoSeek(to);
                    continue;
                }
                // Remembers which seek this picture belongs to, because the decoding below runs
                // without the lock.
                gen = generation;
                if (!pool.empty()) {
                    buffer = std::move(pool.back());
                    pool.pop_back();
                }
            }
            std::string message;
            Step step = DecodeNext(message);
            if (stop) return;
            if (step == Step::Error) {
                Fail(message);
                return;
            }
            std::unique_lock lock(mutex);
            if (gen != generation || seekTo) {
                // A seek came in while decoding: this picture belongs to the old position.
                if (step == Step::Frame) av_frame_unref(frame);
                if (!buffer.empty()) pool.push_back(std::move(buffer));
                continue;
            }
            if (step == Step::End) {
                // Stays set until Seek clears it, which keeps the wait above from decoding past
                // the end.
                endOfStream = true;
                mainWake.notify_all();
                continue;
            }
            lock.unlock();
            // A picture without a timestamp is placed one frame after the last: at 25 fps, 2.00 is
            // followed by 2.04.
            int64_t ts = frame->best_effort_timestamp;
            double pts = ts != AV_NOPTS_VALUE
                             ? double(ts) * av_q2d(video.fmt->streams[video.stream]->time_base) - startTime
                             : lastPts + frameStep;
            // PopDue looks only at the front, so times must rise. At 25 fps a second picture at
            // 2.00 becomes 2.00004.
            if (lastPts >= 0 && pts <= lastPts) pts = lastPts + frameStep * 0.001;  // keep order
            lastPts = pts;
            // Conversion is slow work and stays outside the lock, so PopDue need not wait for it.
            bool ok = Convert(buffer);
            av_frame_unref(frame);
            if (!ok) {
                Fail("Cannot convert the pictures of video '" + path + "'");
                return;
            }
            lock.lock();
            // A seek may have arrived during conversion. Checking under the same lock as the push
            // keeps an old picture from entering the queue that Seek has just emptied.
            if (gen != generation || seekTo) {
                pool.push_back(std::move(buffer));
                continue;
            }
            queue.push_back(DecodedFrame{std::max(0.0, pts), std::move(buffer)});
            mainWake.notify_all();
        }
    }
};

// The worker starts last, once path and capacity are set. It holds a plain pointer to Impl, which
// the destructor keeps alive until the thread has joined.
VideoDecoder::VideoDecoder(std::string path, size_t queueCapacity) : impl_(std::make_unique<Impl>()) {
    impl_->path = std::move(path);
    impl_->capacity = std::max<size_t>(2, queueCapacity);
    impl_->worker = std::thread([impl = impl_.get()] { impl->Run(); });
}

VideoDecoder::~VideoDecoder() {
    {
        std::lock_guard lock(impl_->mutex);
        // Set under the mutex so the worker cannot miss the wake-up between testing its condition
        // and going to sleep.
        impl_->stop = true;
        impl_->workerWake.notify_all();
    }
    if (impl_->worker.joinable()) impl_->worker.join();
}

DecoderStatus VideoDecoder::status() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->status;
}

std::string VideoDecoder::error() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->error;
}

VideoInfo VideoDecoder::info() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->info;
}

std::vector<float> VideoDecoder::TakeAudio() {
    std::lock_guard lock(impl_->mutex);
    return std::move(impl_->audio);
}

std::string VideoDecoder::audioWarning() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->audioWarning;
}

// Hands out at most one picture per call, so a caller that wants the newest due one must loop.
// Each pop makes room and wakes the worker.
std::optional<DecodedFrame> VideoDecoder::PopDue(double seconds) {
    std::lock_guard lock(impl_->mutex);
    if (impl_->queue.empty() || impl_->queue.front().pts > seconds) return std::nullopt;
    DecodedFrame f = std::move(impl_->queue.front());
    impl_->queue.pop_front();
    impl_->workerWake.notify_all();
    return f;
}

std::optional<double> VideoDecoder::FrontTime() const {
    std::lock_guard lock(impl_->mutex);
    if (impl_->queue.empty()) return std::nullopt;
    return impl_->queue.front().pts;
}

bool VideoDecoder::finished() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->endOfStream && impl_->queue.empty() && !impl_->seekTo;
}

// Tests the newest queued time, so on success every picture due by `seconds` is already queued.
// With 0.00 and 0.04 queued, waiting for 0.05 lasts until 0.08 arrives. A full queue also ends the
// wait, since the worker adds nothing until the player pops.
void VideoDecoder::WaitForFrameAfter(double seconds, int timeoutMs) {
    std::unique_lock lock(impl_->mutex);
    impl_->mainWake.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        const Impl& m = *impl_;
        if (m.status == DecoderStatus::Failed) return true;
        if (m.status == DecoderStatus::Preparing) return false;
        if (m.seekTo) return false;
        if (m.endOfStream || m.queue.size() >= m.capacity) return true;
        return !m.queue.empty() && m.queue.back().pts > seconds;
    });
}

void VideoDecoder::Recycle(std::vector<uint8_t>&& buffer) {
    std::lock_guard lock(impl_->mutex);
    // With a capacity of 5 the pool takes up to 7 buffers here; beyond that the buffer is not
    // moved and stays with the caller.
    if (impl_->pool.size() < impl_->capacity + 2) impl_->pool.push_back(std::move(buffer));
}

// Returns at once and leaves the file work to the worker. If called again before the worker
// reacts, the latest position wins.
void VideoDecoder::Seek(double seconds) {
    std::lock_guard lock(impl_->mutex);
    for (auto& f : impl_->queue)
        if (impl_->pool.size() < impl_->capacity + 2) impl_->pool.push_back(std::move(f.rgba));
    impl_->queue.clear();
    impl_->endOfStream = false;
    impl_->seekTo = std::max(0.0, seconds);
    ++impl_->generation;
    impl_->workerWake.notify_all();
}

}  // namespace ostrel::video_detail
