/*
 * Turns RGBA pictures and interleaved float sound into an MP4 file through FFmpeg. Open sets up
 * the encoders, the conversion to YUV and the output file, and has to succeed before anything is
 * written. Pictures go straight to the video encoder, while sound collects in a buffer until it
 * fills an encoder frame; both then take the same path of send, drain and interleaved write.
 * Finish pushes out what the encoders still hold and writes the index. Failures return false and
 * leave a message in error().
 */
#include "tools/intro/mp4_writer.h"

#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace kelvane_tools {

namespace {

std::string AvError(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof buf);
    return buf;
}

}  // namespace

// Owns the FFmpeg objects for one output file. The two streams are the exception: they belong to
// fmt and are freed with it.
struct Mp4Writer::Impl {
    Mp4WriterOptions opt;
    AVFormatContext* fmt = nullptr;
    AVCodecContext* venc = nullptr;
    AVCodecContext* aenc = nullptr;
    AVStream* vstream = nullptr;
    AVStream* astream = nullptr;
    AVFrame* vframe = nullptr;
    AVFrame* aframe = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* sws = nullptr;
    // Counts pictures, while audioPts counts samples; these are the units of the encoders' time
    // bases, 1/fps and 1/sampleRate.
    int64_t videoPts = 0;
    int64_t audioPts = 0;
    std::vector<float> pending;  // interleaved audio not yet in a full encoder frame
    bool headerWritten = false;
    bool finished = false;

    // Also runs after an Open that stopped halfway, which works because the FFmpeg free functions
    // used here accept null pointers.
    ~Impl() {
        sws_freeContext(sws);
        av_frame_free(&vframe);
        av_frame_free(&aframe);
        av_packet_free(&packet);
        avcodec_free_context(&venc);
        avcodec_free_context(&aenc);
        if (fmt) {
            // Freeing the format context does not close its file, so that comes first. After a
            // completed Finish pb is already null.
            if (fmt->pb) avio_closep(&fmt->pb);
            avformat_free_context(fmt);
        }
    }

    bool Drain(AVCodecContext* enc, AVStream* stream, std::string& error) {
        for (;;) {
            int rc = avcodec_receive_packet(enc, packet);
            // Neither code is an error: EAGAIN means the encoder wants more input, EOF that it has
            // been flushed completely.
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
            if (rc < 0) {
                error = "encoder failed: " + AvError(rc);
                return false;
            }
            // Every picture lasts one frame; without it the last one falls outside the track.
            if (packet->duration == 0 && enc->codec_type == AVMEDIA_TYPE_VIDEO) packet->duration = 1;
            // The muxer may choose its own time base for the stream. If that were 1/15360, time
            // stamp 3 at 1/30 would become 1536.
            av_packet_rescale_ts(packet, enc->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // This call takes over the packet's data and leaves the packet blank, so the same one
            // serves the next round.
            rc = av_interleaved_write_frame(fmt, packet);
            if (rc < 0) {
                error = "writing failed: " + AvError(rc);
                return false;
            }
        }
    }

    // A null frame tells the encoder to flush. Draining after each send keeps its output queue
    // empty, so it can take the next frame.
    bool Send(AVCodecContext* enc, AVStream* stream, AVFrame* frame, std::string& error) {
        int rc = avcodec_send_frame(enc, frame);
        if (rc < 0) {
            error = "encoder refused a frame: " + AvError(rc);
            return false;
        }
        return Drain(enc, stream, error);
    }

    // Takes the first `frames` frames out of pending, which must hold at least that many. The
    // encoder wants one plane per channel, so L0 R0 L1 R1 becomes L0 L1 and R0 R1.
    bool EncodeAudioFrame(int frames, std::string& error) {
        // The encoder may still hold a reference to the last buffer; this gives the frame a fresh
        // one in that case.
        if (av_frame_make_writable(aframe) < 0) {
            error = "audio frame not writable";
            return false;
        }
        aframe->nb_samples = frames;
        for (int c = 0; c < opt.channels; ++c) {
            float* dst = reinterpret_cast<float*>(aframe->data[c]);
            for (int i = 0; i < frames; ++i) dst[i] = pending[size_t(i) * opt.channels + c];
        }
        aframe->pts = audioPts;
        audioPts += frames;
        pending.erase(pending.begin(), pending.begin() + ptrdiff_t(frames) * opt.channels);
        return Send(aenc, astream, aframe, error);
    }
};

Mp4Writer::Mp4Writer() = default;
// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares it.
Mp4Writer::~Mp4Writer() = default;

// The order is fixed: encoders are opened before their parameters are copied to the streams, and
// the header comes last because it needs both streams described. After a failure the parts already
// made stay in impl_ until the writer is destroyed or opened again.
bool Mp4Writer::Open(const Mp4WriterOptions& options) {
    impl_ = std::make_unique<Impl>();
    Impl& m = *impl_;
    m.opt = options;
    av_log_set_level(AV_LOG_ERROR);
    int rc = avformat_alloc_output_context2(&m.fmt, nullptr, "mp4", options.path.c_str());
    if (rc < 0 || !m.fmt) {
        error_ = "cannot create output: " + AvError(rc);
        return false;
    }
    m.fmt->flags |= AVFMT_FLAG_BITEXACT;

    const AVCodec* vcodec = avcodec_find_encoder_by_name(options.videoCodec.c_str());
    if (!vcodec) {
        error_ = "no video encoder " + options.videoCodec;
        return false;
    }
    m.vstream = avformat_new_stream(m.fmt, nullptr);
    m.venc = avcodec_alloc_context3(vcodec);
    m.venc->width = options.width;
    m.venc->height = options.height;
    m.venc->time_base = AVRational{1, options.fps};
    m.venc->framerate = AVRational{options.fps, 1};
    m.venc->pix_fmt = AV_PIX_FMT_YUV420P;
    m.venc->gop_size = options.fps * 2;
    m.venc->max_b_frames = options.videoCodec == "libx264" ? 2 : 0;
    // With one thread the result cannot depend on how threads are scheduled.
    m.venc->thread_count = 1;
    m.venc->flags |= AV_CODEC_FLAG_BITEXACT;
    m.venc->color_primaries = AVCOL_PRI_BT709;
    m.venc->color_trc = AVCOL_TRC_BT709;
    m.venc->colorspace = AVCOL_SPC_BT709;
    m.venc->color_range = AVCOL_RANGE_MPEG;
    // Puts the codec headers in the container instead of the packets, as MP4 expects. It only
    // takes effect if set before avcodec_open2.
    if (m.fmt->oformat->flags & AVFMT_GLOBALHEADER) m.venc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* vopts = nullptr;
    if (options.videoCodec == "libx264") {
        av_dict_set(&vopts, "crf", std::to_string(options.crf).c_str(), 0);
        av_dict_set(&vopts, "preset", options.preset.c_str(), 0);
        av_dict_set(&vopts, "profile", "high", 0);
    } else {
        m.venc->bit_rate = options.videoBitrate;
    }
    rc = avcodec_open2(m.venc, vcodec, &vopts);
    // avcodec_open2 leaves the options it did not use in the dictionary, so it is freed before the
    // error check, on both paths.
    av_dict_free(&vopts);
    if (rc < 0) {
        error_ = "cannot open video encoder: " + AvError(rc);
        return false;
    }
    avcodec_parameters_from_context(m.vstream->codecpar, m.venc);
    m.vstream->time_base = m.venc->time_base;

    if (options.audio) {
        const AVCodec* acodec = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!acodec) {
            error_ = "no AAC encoder";
            return false;
        }
        m.astream = avformat_new_stream(m.fmt, nullptr);
        m.aenc = avcodec_alloc_context3(acodec);
        m.aenc->sample_fmt = AV_SAMPLE_FMT_FLTP;
        m.aenc->sample_rate = options.sampleRate;
        av_channel_layout_default(&m.aenc->ch_layout, options.channels);
        m.aenc->bit_rate = options.audioBitrate;
        m.aenc->time_base = AVRational{1, options.sampleRate};
        m.aenc->flags |= AV_CODEC_FLAG_BITEXACT;
        if (m.fmt->oformat->flags & AVFMT_GLOBALHEADER) m.aenc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        rc = avcodec_open2(m.aenc, acodec, nullptr);
        if (rc < 0) {
            error_ = "cannot open audio encoder: " + AvError(rc);
            return false;
        }
        avcodec_parameters_from_context(m.astream->codecpar, m.aenc);
        m.astream->time_base = m.aenc->time_base;
        m.aframe = av_frame_alloc();
        m.aframe->format = AV_SAMPLE_FMT_FLTP;
        av_channel_layout_copy(&m.aframe->ch_layout, &m.aenc->ch_layout);
        m.aframe->sample_rate = options.sampleRate;
        // The encoder sets frame_size when it opens. The buffer is made for that size, and
        // EncodeAudioFrame never asks for more.
        m.aframe->nb_samples = m.aenc->frame_size;
        if (av_frame_get_buffer(m.aframe, 0) < 0) {
            error_ = "cannot allocate an audio frame";
            return false;
        }
    }

    m.vframe = av_frame_alloc();
    m.vframe->format = AV_PIX_FMT_YUV420P;
    m.vframe->width = options.width;
    m.vframe->height = options.height;
    if (av_frame_get_buffer(m.vframe, 0) < 0) {
        error_ = "cannot allocate a video frame";
        return false;
    }
    m.packet = av_packet_alloc();
    m.sws = sws_getContext(options.width, options.height, AV_PIX_FMT_RGBA, options.width, options.height,
                           AV_PIX_FMT_YUV420P, SWS_BICUBIC | SWS_ACCURATE_RND | SWS_BITEXACT, nullptr, nullptr,
                           nullptr);
    const int* coefficients = sws_getCoefficients(SWS_CS_ITU709);
    // The source uses the full range 0..255 and the target the limited one, in line with
    // color_range above: white 255 becomes luma 235.
    sws_setColorspaceDetails(m.sws, coefficients, 1, coefficients, 0, 0, 1 << 16, 1 << 16);

    // The file is opened only after the encoders are ready, so an earlier failure leaves an
    // existing file at that path untouched.
    rc = avio_open(&m.fmt->pb, options.path.c_str(), AVIO_FLAG_WRITE);
    if (rc < 0) {
        error_ = "cannot open " + options.path + ": " + AvError(rc);
        return false;
    }
    AVDictionary* mux = nullptr;
    if (options.faststart) av_dict_set(&mux, "movflags", "+faststart", 0);
    rc = avformat_write_header(m.fmt, &mux);
    av_dict_free(&mux);
    if (rc < 0) {
        error_ = "cannot write the header: " + AvError(rc);
        return false;
    }
    m.headerWritten = true;
    return true;
}

bool Mp4Writer::WriteVideoFrame(const uint8_t* rgba) {
    Impl& m = *impl_;
    // With B-frames the encoder can keep earlier pictures waiting, so their buffer must not be
    // overwritten.
    if (av_frame_make_writable(m.vframe) < 0) {
        error_ = "video frame not writable";
        return false;
    }
    const uint8_t* src[1] = {rgba};
    int stride[1] = {m.opt.width * 4};
    sws_scale(m.sws, src, stride, 0, m.opt.height, m.vframe->data, m.vframe->linesize);
    m.vframe->pts = m.videoPts++;
    return m.Send(m.venc, m.vstream, m.vframe, error_);
}

bool Mp4Writer::WriteAudio(const float* interleaved, int frames) {
    Impl& m = *impl_;
    if (!m.aenc) return true;
    m.pending.insert(m.pending.end(), interleaved, interleaved + size_t(frames) * m.opt.channels);
    const int frameSize = m.aenc->frame_size;
    // With a frame size of 1024, a first call with 1600 frames encodes one and keeps 576; the next
    // has 2176, encodes two and keeps 128.
    while (m.pending.size() >= size_t(frameSize) * m.opt.channels)
        if (!m.EncodeAudioFrame(frameSize, error_)) return false;
    return true;
}

bool Mp4Writer::Finish() {
    Impl& m = *impl_;
    if (m.finished) return true;
    m.finished = true;
    if (m.aenc) {
        // The remainder is shorter than a full frame, which the encoder accepts only as the last
        // one before the flush.
        if (!m.pending.empty()) {
            int frames = int(m.pending.size() / m.opt.channels);
            if (!m.EncodeAudioFrame(frames, error_)) return false;
        }
        if (!m.Send(m.aenc, m.astream, nullptr, error_)) return false;
    }
    if (!m.Send(m.venc, m.vstream, nullptr, error_)) return false;
    // Both encoders must be flushed by now, because the index describes the packets written so
    // far.
    int rc = av_write_trailer(m.fmt);
    if (rc < 0) {
        error_ = "cannot write the index: " + AvError(rc);
        return false;
    }
    // Closing writes out buffered data, so a full disk may show up only here.
    rc = avio_closep(&m.fmt->pb);
    if (rc < 0) {
        error_ = "cannot close the file: " + AvError(rc);
        return false;
    }
    return true;
}

}  // namespace kelvane_tools
