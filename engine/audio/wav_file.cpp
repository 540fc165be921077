/*
 * Converts between WAV bytes and interleaved float samples, and saves finished bytes to disk.
 * DecodeWav first walks the chunks to collect the format and the location of the samples, then
 * validates the format, and converts only after that. EncodeWav lays out a fixed 44-byte header
 * and the samples in one buffer, which WriteWavFile can store. Nothing is shared between calls,
 * and failures travel back through an optional error string.
 */
#include "engine/audio/wav_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <system_error>

namespace ostrel::audio {

namespace {

uint32_t U32(const uint8_t* p) {
    // Each byte is widened to uint32_t before shifting, so a top byte of 0x80 or more never lands
    // in a sign bit.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// Returns false so that bool callers can report and leave in one statement; a null error is
// allowed.
bool Fail(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
}

// Writes little-endian values at a cursor into a buffer sized up front.
struct Writer {
    uint8_t* p;
    void U16(uint16_t v) {
        p[0] = uint8_t(v);
        p[1] = uint8_t(v >> 8);
        p += 2;
    }
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
        p += 4;
    }
    void Tag(const char* t) {
        std::memcpy(p, t, 4);
        p += 4;
    }
};

}  // namespace

std::optional<WavData> DecodeWav(const uint8_t* b, size_t size, std::string* error) {
    if (!b || size < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0) {
        Fail(error, "not a RIFF/WAVE file");
        return std::nullopt;
    }
    bool haveFmt = false;
    uint16_t format = 0, channels = 0, bits = 0, blockAlign = 0;
    uint32_t rate = 0;
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    size_t at = 12;
    // The condition guarantees a full 8-byte chunk header, which also keeps the subtraction for
    // avail from going below zero.
    while (at + 8 <= size) {
        const uint8_t* ck = b + at;
        const uint32_t len = U32(ck + 4);
        const size_t bodyAt = at + 8;
        const size_t avail = size - bodyAt;
        if (std::memcmp(ck, "fmt ", 4) == 0) {
            if (len < 16 || avail < 16) {
                Fail(error, "fmt chunk too short");
                return std::nullopt;
            }
            const uint8_t* f = b + bodyAt;
            format = U16(f);
            channels = U16(f + 2);
            rate = U32(f + 4);
            blockAlign = U16(f + 12);
            bits = U16(f + 14);
            if (format == 0xFFFE) {
                if (len < 40 || avail < 40) {
                    Fail(error, "extensible fmt chunk too short");
                    return std::nullopt;
                }
                format = U16(f + 24);  // first two bytes of the sub-format GUID
            }
            haveFmt = true;
        } else if (std::memcmp(ck, "data", 4) == 0) {
            data = b + bodyAt;
            dataSize = std::min<size_t>(len, avail);  // a truncated file keeps what is there
            // If data comes before fmt, its position is remembered and the scan goes on looking
            // for the format.
            if (haveFmt) break;
        }
        // Chunks are padded to even length, so a body of 5 bytes at offset 20 puts the next header
        // at 26. The check below stops the scan if the sum wraps round.
        const size_t next = bodyAt + size_t(len) + (len & 1u);
        if (next <= at) break;
        at = next;
    }
    if (!haveFmt) {
        Fail(error, "no fmt chunk");
        return std::nullopt;
    }
    if (!data) {
        Fail(error, "no data chunk");
        return std::nullopt;
    }
    if (channels < 1 || channels > 2) {
        Fail(error, "only mono and stereo files are supported");
        return std::nullopt;
    }
    if (rate < 1000 || rate > 384000) {
        Fail(error, "unsupported sample rate");
        return std::nullopt;
    }
    const bool isFloat = format == 3;
    if (format != 1 && format != 3) {
        Fail(error, "compressed WAV formats are not supported");
        return std::nullopt;
    }
    if (isFloat ? (bits != 32 && bits != 64) : (bits != 8 && bits != 16 && bits != 24 && bits != 32)) {
        Fail(error, "unsupported bits per sample");
        return std::nullopt;
    }
    const size_t bytesPer = bits / 8;
    // A blockAlign that is zero or too small is raised to the real frame size, so the division is
    // valid and every sample lies inside its frame; a larger one is kept as the stride. For 24-bit
    // stereo that is 6 bytes, and 20 bytes of data yield 3 frames with 2 bytes left over.
    const size_t frameBytes = std::max<size_t>(bytesPer * channels, blockAlign);
    const size_t frames = dataSize / frameBytes;

    WavData out;
    out.channels = channels;
    out.sampleRate = int(rate);
    out.bitsPerSample = bits;
    out.isFloat = isFloat;
    out.samples.resize(frames * channels);
    for (size_t fi = 0; fi < frames; ++fi) {
        for (size_t c = 0; c < channels; ++c) {
            const uint8_t* p = data + fi * frameBytes + c * bytesPer;
            float v = 0.0f;
            if (isFloat && bits == 32) {
                uint32_t u = U32(p);
                std::memcpy(&v, &u, 4);
            } else if (isFloat) {
                uint64_t u = uint64_t(U32(p)) | uint64_t(U32(p + 4)) << 32;
                double d;
                std::memcpy(&d, &u, 8);
                v = float(d);
            } else if (bits == 8) {
                // 8-bit samples are unsigned with silence at 128: 0 becomes -1 and 255 becomes
                // about 0.992.
                v = (float(p[0]) - 128.0f) / 128.0f;
            } else if (bits == 16) {
                v = float(int16_t(U16(p))) / 32768.0f;
            } else if (bits == 24) {
                // The three bytes go into the top of the word, and shifting down by 8 then extends
                // the sign: FF FF FF turns into -1, not 16777215.
                int32_t s = int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8;
                v = float(s) / 8388608.0f;
            } else {
                v = float(double(int32_t(U32(p))) / 2147483648.0);
            }
            // Must come before the clamp, which would let a NaN through because its comparisons
            // are false.
            if (!std::isfinite(v)) v = 0.0f;
            out.samples[fi * channels + c] = std::clamp(v, -1.0f, 1.0f);
        }
    }
    return out;
}

// The caller provides frames * channels readable floats. Values outside [-1, 1] are clamped and
// non-finite ones become silence.
std::vector<uint8_t> EncodeWav(const float* s, size_t frames, int channels, int sampleRate, WavEncoding enc) {
    const uint16_t bits = enc == WavEncoding::Pcm16 ? 16 : 32;
    const uint32_t dataBytes = uint32_t(frames * size_t(channels) * (bits / 8));
    std::vector<uint8_t> o(44 + size_t(dataBytes));
    Writer w{o.data()};
    w.Tag("RIFF");
    // The RIFF size leaves out its own tag and size field: 44 - 8 = 36 header bytes plus the
    // samples.
    w.U32(36 + dataBytes);
    w.Tag("WAVE");
    w.Tag("fmt ");
    w.U32(16);
    w.U16(enc == WavEncoding::Pcm16 ? 1 : 3);
    w.U16(uint16_t(channels));
    w.U32(uint32_t(sampleRate));
    w.U32(uint32_t(sampleRate) * uint32_t(channels) * (bits / 8));
    w.U16(uint16_t(channels * (bits / 8)));
    w.U16(bits);
    w.Tag("data");
    w.U32(dataBytes);
    const size_t n = frames * size_t(channels);
    for (size_t i = 0; i < n; ++i) {
        float v = std::isfinite(s[i]) ? std::clamp(s[i], -1.0f, 1.0f) : 0.0f;
        if (enc == WavEncoding::Pcm16) {
            // Full scale is asymmetric: -1 maps to -32768, while 1 would give 32768 and is held at
            // 32767.
            w.U16(uint16_t(int16_t(std::clamp<long>(std::lrint(v * 32768.0f), -32768, 32767))));
        } else {
            uint32_t u;
            std::memcpy(&u, &v, 4);
            w.U32(u);
        }
    }
    return o;
}

bool WriteWavFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes, std::string* error) {
    // The temporary sits beside the target, so the rename stays within one directory.
    std::filesystem::path tmp = path;
    tmp += ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        if (!f) return Fail(error, "cannot open the file for writing");
        f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // Flushing pushes buffered bytes out now, so an error shows in the stream state checked
        // next. The enclosing scope then closes the file before it is renamed.
        f.flush();
        if (!f) return Fail(error, "write failed");
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        return Fail(error, "rename failed");
    }
    return true;
}

}  // namespace ostrel::audio
