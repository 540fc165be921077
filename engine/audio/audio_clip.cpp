/*
 * Builds sound clips from raw samples or WAV files and shares loaded ones through a process-wide
 * cache. Load turns the path into a normalised key, tries the cache, decodes the file on a miss
 * and falls back to a silent clip when that fails. The cache mutex guards both the clip map and
 * the record of reported paths; the silent-loading switch is a separate atomic. SaveWav goes the
 * other way and encodes the samples back to a file.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <set>

#include "engine/audio/wav_file.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"

namespace ostrel {

namespace {
// Weak pointers let a clip die with its last user; its expired entry stays until a reload replaces
// it or ClearCache runs.
struct ClipCache {
    std::mutex mutex;
    std::map<std::string, std::weak_ptr<AudioClip>> clips;
    std::set<std::string> reported;
};
ClipCache& Cache() {
    static ClipCache c;
    return c;
}
}  // namespace

AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels, int sampleRate)
    : name_(std::move(name)),
      data_(std::move(samples)),
      channels_(channels == 2 ? 2 : 1),
      sampleRate_(std::max(1, sampleRate)) {
    // Keeps whole frames only: 5 stereo samples become 4, giving 2 frames.
    data_.resize(data_.size() - data_.size() % size_t(channels_));
    frames_ = int64_t(data_.size() / size_t(channels_));
}

AudioClipPtr AudioClip::Create(std::string name, std::vector<float> samples, int channels, int sampleRate) {
    if (channels != 1 && channels != 2) {
        Debug::LogWarning("[Audio] Clip '" + name + "' has " + std::to_string(channels) +
                          " channels; only mono and stereo are supported, treated as mono");
        channels = 1;
    }
    return std::make_shared<AudioClip>(std::move(name), std::move(samples), channels, sampleRate);
}

AudioClipPtr AudioClip::Silent(std::string name, float seconds) {
    const int rate = 48000;
    // At least one frame, since StartVoice refuses an empty clip; the default 0.1 s gives 4800.
    auto c = std::make_shared<AudioClip>(std::move(name),
                                         std::vector<float>(size_t(std::max(1.0f, seconds * rate)), 0.0f), 1, rate);
    c->missingAssetStandIn_ = true;
    return c;
}

void AudioClip::ClearCache() {
    auto& c = Cache();
    std::lock_guard lock(c.mutex);
    c.clips.clear();
    c.reported.clear();
}

namespace {
std::atomic<bool> g_silentLoading{false};
}  // namespace

void AudioClip::SetSilentLoading(bool silent) { g_silentLoading = silent; }
bool AudioClip::silentLoading() { return g_silentLoading; }

AudioClipPtr AudioClip::Load(const std::filesystem::path& path) {
    const std::filesystem::path full = path.is_absolute() ? path : Resources::assetsRoot() / path;
    const std::string key = full.lexically_normal().string();
    const std::string name = path.stem().string();
    if (g_silentLoading) return Silent(name);
    auto& cache = Cache();
    {
        std::lock_guard lock(cache.mutex);
        auto it = cache.clips.find(key);
        if (it != cache.clips.end())
            if (auto hit = it->second.lock()) return hit;
    }
    // Reads and decodes without the lock so other loads need not wait. Two threads missing on the
    // same path both decode it, and the later one's clip replaces the map entry while both stay
    // valid.
    std::string error;
    std::optional<audio::WavData> wav;
    std::ifstream f(full, std::ios::binary);
    if (!f) {
        error = "file not found";
    } else {
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        wav = audio::DecodeWav(bytes.data(), bytes.size(), &error);
    }
    std::lock_guard lock(cache.mutex);
    if (!wav) {
        // The silent clip is not cached, so a later Load tries the file again; insert reports true
        // just the first time, which limits the warning.
        if (cache.reported.insert(key).second)
            Debug::LogWarning("[Audio] Cannot load clip '" + path.string() + "' (" + error + "), using silence");
        return Silent(name);
    }
    auto clip = std::make_shared<AudioClip>(name, std::move(wav->samples), wav->channels, wav->sampleRate);
    cache.clips[key] = clip;
    return clip;
}

bool AudioClip::SaveWav(const std::filesystem::path& path, bool float32) const {
    auto bytes = audio::EncodeWav(data_.data(), size_t(frames_), channels_, sampleRate_,
                                  float32 ? audio::WavEncoding::Float32 : audio::WavEncoding::Pcm16);
    std::string error;
    if (!audio::WriteWavFile(path, bytes, &error)) {
        Debug::LogWarning("[Audio] Cannot write '" + path.string() + "': " + error);
        return false;
    }
    return true;
}

}  // namespace ostrel
