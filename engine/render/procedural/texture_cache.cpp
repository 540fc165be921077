// engine/render/procedural/texture_cache.cpp — the checked file format of cached textures.
#include "engine/render/procedural/texture_cache.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "engine/core/log.h"

namespace ostrel::procedural {

namespace fs = std::filesystem;

namespace {

// Maps a key to a file path, writes a texture there as one header followed by raw pixels, and
// reads it back only when the compared header fields and the pixel checksum agree. GetOrMake ties
// this together: Load first, then the generator, then Store. Load and Store share PathOf, Header
// and HashParameters, so changing any of them can turn existing files into misses.
constexpr std::array<char, 4> kMagic{'K', 'T', 'X', 'C'};
constexpr uint32_t kFormat = 1;

// Fixed little-endian header, then width × height × 4 pixel bytes.
struct Header {
    char magic[4];
    uint32_t format;
    uint32_t generator;
    uint32_t width;
    uint32_t height;
    uint32_t singleChannel;
    uint32_t wrap, filter, mipmaps;  // the sampling the generator chose
    // Brings the offset to 40, so the 64-bit fields align without hidden padding. Store leaves it
    // zero and Load ignores it.
    uint32_t reserved;
    uint64_t parameters;
    uint64_t checksum;  // FNV-1a of the pixel bytes
    char name[32];      // the texture's own name, zero-padded
};
static_assert(sizeof(Header) == 88);

std::string SafeName(const std::string& name) {
    std::string out;
    // The cast matters because isalnum is undefined for negative char values. "a b/c" becomes
    // "a_b_c", so a name cannot add a folder level.
    for (char c : name) out += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') ? c : '_';
    return out.empty() ? "texture" : out;
}

}  // namespace

uint64_t HashParameters(const void* data, size_t size, uint64_t seed) {
    const auto* p = static_cast<const unsigned char*>(data);
    uint64_t h = seed;
    for (size_t i = 0; i < size; ++i) {
        // XOR comes before the multiply, which wraps modulo 2^64. Empty input returns the seed,
        // and passing an earlier result as seed continues that hash over more bytes.
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

fs::path TextureCache::PathOf(const TextureCacheKey& key) const {
    char tail[64];
    // Generator 2, parameters 255 and size 512 give "-g2-00000000000000ff-512.tex". The longest
    // tail is 45 characters, so it fits the buffer.
    std::snprintf(tail, sizeof tail, "-g%u-%016llx-%d.tex", key.generator,
                  static_cast<unsigned long long>(key.parameters), key.size);
    return folder_ / (SafeName(key.name) + tail);
}

TexturePtr TextureCache::Load(const TextureCacheKey& key) const {
    if (folder_.empty() || key.size <= 0) return nullptr;
    std::ifstream in(PathOf(key), std::ios::binary);
    if (!in) return nullptr;
    Header h{};
    if (!in.read(reinterpret_cast<char*>(&h), sizeof h)) return nullptr;
    // Checked before the pixel buffer is allocated. The wrap and filter ranges must hold before
    // the casts to enums below.
    if (std::memcmp(h.magic, kMagic.data(), 4) != 0 || h.format != kFormat || h.generator != key.generator ||
        h.parameters != key.parameters || h.width != uint32_t(key.size) || h.height != uint32_t(key.size) ||
        h.wrap > uint32_t(TextureWrap::Clamp) || h.filter > uint32_t(TextureFilter::Trilinear))
        return nullptr;
    auto tex = std::make_shared<Texture2D>(key.size, key.size);
    std::vector<uint8_t>& px = tex->pixels();
    if (px.size() != size_t(key.size) * size_t(key.size) * 4) return nullptr;
    if (!in.read(reinterpret_cast<char*>(px.data()), std::streamsize(px.size()))) return nullptr;
    if (in.peek() != std::char_traits<char>::eof()) return nullptr;  // trailing bytes: not ours
    if (HashParameters(px.data(), px.size()) != h.checksum) return nullptr;
    tex->singleChannel = h.singleChannel != 0;
    tex->wrap = static_cast<TextureWrap>(h.wrap);
    tex->filter = static_cast<TextureFilter>(h.filter);
    tex->mipmaps = h.mipmaps != 0;
    // The length is bounded because a name field read from disk may lack a terminating zero.
    tex->name.assign(h.name, strnlen(h.name, sizeof h.name));
    tex->MarkDirty();
    return tex;
}

bool TextureCache::Store(const TextureCacheKey& key, const Texture2D& tex) const {
    if (folder_.empty() || tex.width() != key.size || tex.height() != key.size) return false;
    const std::vector<uint8_t>& px = tex.pixels();
    if (px.size() != size_t(key.size) * size_t(key.size) * 4) return false;
    std::error_code ec;
    // The error is not examined here: if the folder is missing, opening the temporary file fails
    // below.
    fs::create_directories(folder_, ec);
    Header h{};
    std::memcpy(h.magic, kMagic.data(), 4);
    h.format = kFormat;
    h.generator = key.generator;
    h.width = h.height = uint32_t(key.size);
    h.singleChannel = tex.singleChannel ? 1 : 0;
    h.wrap = uint32_t(tex.wrap);
    h.filter = uint32_t(tex.filter);
    h.mipmaps = tex.mipmaps ? 1 : 0;
    // Copies at most 31 bytes; the zeroed header supplies the terminator, so a longer name comes
    // back cut.
    std::strncpy(h.name, tex.name.c_str(), sizeof h.name - 1);
    h.parameters = key.parameters;
    h.checksum = HashParameters(px.data(), px.size());
    // A name of its own per writer: two launches filling the cache at once never mix bytes.
    static std::atomic<unsigned> serial{0};
    const fs::path target = PathOf(key);
    fs::path temp = target;
    temp += ".tmp" + std::to_string(getpid()) + "-" + std::to_string(serial++);
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        out.write(reinterpret_cast<const char*>(px.data()), std::streamsize(px.size()));
        // Also catches failures of the two writes above, since the stream keeps its error state.
        // Leaving this scope closes the file before the rename.
        if (!out.flush()) {
            out.close();
            fs::remove(temp, ec);
            return false;
        }
    }
    fs::rename(temp, target, ec);
    if (ec) {
        // This call overwrites ec, so the failure is returned outright.
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

TexturePtr TextureCache::GetOrMake(const TextureCacheKey& key, const std::function<TexturePtr()>& make) const {
    if (TexturePtr cached = Load(key)) return cached;
    TexturePtr made = make();
    // A null result is passed on unstored, and a failed store only logs, so the caller still gets
    // the texture. An empty folder means caching is off and stays silent.
    if (made && !Store(key, *made) && !folder_.empty())
        Debug::LogWarning("Texture cache: cannot write " + PathOf(key).string());
    return made;
}

}  // namespace ostrel::procedural
