// Generated textures cached on disk: a stored texture comes back exactly, and a file that is
// truncated, damaged, foreign or from another generator version is never trusted.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/render/procedural/texture_cache.h"
#include "engine/testing/test_files.h"

using namespace ostrel;
using namespace ostrel::procedural;
namespace fs = std::filesystem;

namespace {

// Builds a size × size texture whose bytes run i * 7 + salt modulo 256. As 7 is odd, a value
// repeats only after 256 bytes, so a shifted or swapped pixel shows in a comparison. With salt 1
// the first texel is 1, 8, 15, 22.
TexturePtr Pattern(int size, uint8_t salt) {
    auto t = std::make_shared<Texture2D>(size, size);
    t->name = "Pattern";
    t->wrap = TextureWrap::Clamp;
    t->filter = TextureFilter::Bilinear;
    t->mipmaps = false;
    for (size_t i = 0; i < t->pixels().size(); ++i) t->pixels()[i] = uint8_t(i * 7 + salt);
    return t;
}

// Binary mode keeps every byte as stored, which the byte-for-byte comparison below relies on. A
// file that can't be opened yields an empty vector.
std::vector<char> ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
// Truncation matters for the shortened variants: without it the tail of the previous contents
// would remain behind them.
void WriteAll(const fs::path& p, const std::vector<char>& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

TEST(TextureCache, AStoredTextureComesBackWithItsPixelsAndSampling) {
    const fs::path dir = ostrel::testing::MakeTempDir("texture-cache");
    const TextureCache cache(dir / "textures");  // made on first store
    const TextureCacheKey key{"wall", 3, HashParameters("seed2", 5), 16};
    // Counts generator runs. The first GetOrMake misses and generates, and the second has to be
    // answered from disk, so the count stays at 1.
    int made = 0;
    auto make = [&] {
        ++made;
        return Pattern(16, 1);
    };
    const TexturePtr first = cache.GetOrMake(key, make);
    const TexturePtr second = cache.GetOrMake(key, make);
    EXPECT_EQ(made, 1) << "the second launch reads the file";
    ASSERT_TRUE(second);
    EXPECT_EQ(second->pixels(), first->pixels());
    EXPECT_EQ(second->name, "Pattern");
    EXPECT_EQ(second->wrap, TextureWrap::Clamp);
    EXPECT_EQ(second->filter, TextureFilter::Bilinear);
    EXPECT_FALSE(second->mipmaps);
    // Another generator version, other parameters or another size is another file.
    for (const TextureCacheKey& other :
         {TextureCacheKey{"wall", 4, key.parameters, 16}, TextureCacheKey{"wall", 3, key.parameters + 1, 16},
          TextureCacheKey{"wall", 3, key.parameters, 8}})
        EXPECT_EQ(cache.Load(other), nullptr);
    // Outside characters never leave the folder.
    EXPECT_EQ(cache.PathOf({"../../etc/x", 1, 0, 4}).parent_path(), dir / "textures");
}

TEST(TextureCache, ABadFileIsMadeAgainAndRewritten) {
    const fs::path dir = ostrel::testing::MakeTempDir("texture-cache-bad");
    const TextureCache cache(dir);
    const TextureCacheKey key{"blood", 1, 42, 8};
    ASSERT_TRUE(cache.Store(key, *Pattern(8, 9)));
    // The intact file is the reference for the whole table. Each damage function takes its bytes
    // by value, so one case never builds on another.
    const std::vector<char> good = ReadAll(cache.PathOf(key));
    const std::pair<const char*, std::function<std::vector<char>(std::vector<char>)>> damage[] = {
        {"truncated pixels",
         [](std::vector<char> b) {
             b.resize(b.size() - 10);
             return b;
         }},
        {"header only",
         [](std::vector<char> b) {
             // This cuts inside the header, since the sampling value spoiled further down sits at
             // offset 28.
             b.resize(20);
             return b;
         }},
        {"empty file", [](std::vector<char>) { return std::vector<char>{}; }},
        {"a flipped pixel byte",
         [](std::vector<char> b) {
             // One bit changes and the length stays right, so only a check of the content can
             // notice it.
             b[b.size() - 3] ^= 0x40;
             return b;
         }},
        {"foreign magic",
         [](std::vector<char> b) {
             b[0] = 'P';
             return b;
         }},
        {"trailing bytes",
         [](std::vector<char> b) {
             // All the pixels are present here; the load has to insist on the exact length.
             b.push_back(0);
             return b;
         }},
        {"a bad sampling value",
         [](std::vector<char> b) {
             // The offset is tied to the stored header's layout and has to move with it.
             b[28] = 9;
             return b;
         }},
    };
    for (const auto& [name, spoil] : damage) {
        WriteAll(cache.PathOf(key), spoil(good));
        EXPECT_EQ(cache.Load(key), nullptr) << name;
        int made = 0;
        const TexturePtr t = cache.GetOrMake(key, [&] {
            ++made;
            return Pattern(8, 9);
        });
        EXPECT_EQ(made, 1) << name << ": regenerated";
        // Equality holds because the same pattern is stored under the same key. Anything that
        // varies between writes, such as a time stamp in the header, would break it.
        EXPECT_EQ(ReadAll(cache.PathOf(key)), good) << name << ": the file is written afresh";
    }
}

TEST(TextureCache, WithoutAFolderItOnlyGenerates) {
    // An empty path leaves nowhere to store, so the second identical request generates again and
    // the count reaches 2.
    const TextureCache cache{fs::path{}};
    int made = 0;
    for (int i = 0; i < 2; ++i)
        cache.GetOrMake({"x", 1, 0, 4}, [&] {
            ++made;
            return Pattern(4, 0);
        });
    EXPECT_EQ(made, 2);
}

}  // namespace
