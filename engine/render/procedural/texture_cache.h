// engine/render/procedural/texture_cache.h — generated textures kept on disk between launches.
// A generator that takes a noticeable part of a second (noise, fBm) is run once; its pixels are
// stored under the cache folder in a file named by the texture's key, the generator's version
// and its size, so a new generator version or other parameters make a new file. A file is
// trusted only when its header (magic, format version, size, channel flag) matches and the
// checksum of its pixels agrees: a truncated, foreign or damaged file is regenerated and
// rewritten (to a temporary file renamed over it, so a crash or a parallel launch never leaves
// half a file under the real name). Without a folder (empty path) or when writing fails the
// texture is simply generated: the cache only ever saves time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/render/texture.h"

namespace ostrel::procedural {

struct TextureCacheKey {
    std::string name;         // what the texture is ("concrete"); letters, digits, '-', '_'
    uint32_t generator = 1;   // bump when the generator's output changes
    uint64_t parameters = 0;  // a hash of everything else the output depends on (seed, options)
    int size = 0;             // width = height
};

class TextureCache {
public:
    explicit TextureCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

    // The cached pixels of `key`, else make() run and its result stored.
    TexturePtr GetOrMake(const TextureCacheKey& key, const std::function<TexturePtr()>& make) const;

    // The file a key is stored in (the name is reduced to safe characters).
    std::filesystem::path PathOf(const TextureCacheKey& key) const;
    // Reads a stored texture; nullptr when the file is missing or fails any check.
    TexturePtr Load(const TextureCacheKey& key) const;
    // Stores `tex`; false when the folder or the file cannot be written.
    bool Store(const TextureCacheKey& key, const Texture2D& tex) const;

private:
    std::filesystem::path folder_;
};

// FNV-1a over bytes, for TextureCacheKey::parameters.
uint64_t HashParameters(const void* data, size_t size, uint64_t seed = 14695981039346656037ull);

}  // namespace ostrel::procedural
