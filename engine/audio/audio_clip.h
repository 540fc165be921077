// engine/audio/audio_clip.h — a piece of sound in memory: interleaved float PCM.
// Clips are immutable once made and shared (AudioClipPtr); the mixer reads their samples
// directly, and a playing voice keeps its clip alive. Made from a WAV file (Load, cached per
// path, relative paths under the assets root) or from code (Create, synth::Buffer::ToClip).
// A missing or unreadable file gives a short silent clip and one warning per path; so does
// every file while SetSilentLoading is on (without reading it or a warning).
// samples() is the number of frames per channel; length() is in seconds.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace ostrel {

class AudioClip;
using AudioClipPtr = std::shared_ptr<AudioClip>;

class AudioClip {
public:
    // Interleaved samples; channels 1 or 2; rate in Hz. Odd trailing samples are dropped.
    static AudioClipPtr Create(std::string name, std::vector<float> samples, int channels, int sampleRate);
    // A WAV file under the assets root (or an absolute path). Never null.
    static AudioClipPtr Load(const std::filesystem::path& path);
    // Silent clip used in place of a missing file.
    static AudioClipPtr Silent(std::string name, float seconds = 0.1f);
    // Forgets cached files and which missing paths were already reported.
    static void ClearCache();
    // A process that never plays a sound (a helper that only draws) skips the work of loading
    // them: while on, Load reads no file and gives the short silent clip. Off by default.
    static void SetSilentLoading(bool silent);
    static bool silentLoading();

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    int frequency() const { return sampleRate_; }
    int64_t samples() const { return frames_; }  // frames per channel
    float length() const { return sampleRate_ > 0 ? float(double(frames_) / sampleRate_) : 0.0f; }
    const std::vector<float>& data() const { return data_; }
    bool isMissingAssetStandIn() const { return missingAssetStandIn_; }

    // Writes the clip as a WAV file (16-bit PCM by default).
    bool SaveWav(const std::filesystem::path& path, bool float32 = false) const;

    AudioClip(std::string name, std::vector<float> samples, int channels, int sampleRate);

private:
    std::string name_;
    std::vector<float> data_;
    int channels_ = 1;
    int sampleRate_ = 48000;
    int64_t frames_ = 0;
    bool missingAssetStandIn_ = false;
};

}  // namespace ostrel
