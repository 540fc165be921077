// engine/audio/wav_file.h — RIFF/WAVE decoding and encoding.
// Decodes PCM 8 (unsigned), 16, 24 and 32-bit integer and 32/64-bit float, plain or
// WAVE_FORMAT_EXTENSIBLE, mono or stereo, into interleaved float in [-1, 1]. Malformed input
// never reads out of bounds: it yields an error text (a data chunk cut short by a truncated
// file keeps the whole frames that are there). Encoding writes 16-bit PCM or 32-bit float.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ostrel::audio {

struct WavData {
    std::vector<float> samples;  // interleaved
    int channels = 1;
    int sampleRate = 48000;
    int bitsPerSample = 16;
    bool isFloat = false;
};

// nullopt with `error` set when the bytes are not a WAV file the engine can play.
std::optional<WavData> DecodeWav(const uint8_t* bytes, size_t size, std::string* error = nullptr);

enum class WavEncoding { Pcm16, Float32 };
std::vector<uint8_t> EncodeWav(const float* interleaved, size_t frames, int channels, int sampleRate,
                               WavEncoding encoding = WavEncoding::Pcm16);
// Writes through a temporary file renamed into place; false (with error) on any failure.
bool WriteWavFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes, std::string* error = nullptr);

}  // namespace ostrel::audio
