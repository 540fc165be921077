// The sound set by name: files under Sounds/, shared once loaded, silence for a missing or bad name.
#include <gtest/gtest.h>

#include "engine/audio/wav_file.h"
#include "engine/core/resources.h"
#include "engine/testing/harness.h"
#include "game/content/game_sounds.h"

namespace kelvane {
namespace {

namespace fs = std::filesystem;

// Each test gets its own assets folder inside the harness's data directory, and the resource root
// is pointed at it before any clip is asked for by name. The root and the clip cache are shared by
// the whole process, so the cache is emptied before and after each test and the earlier root is
// put back.
class GameSoundsTest : public ::testing::Test {
protected:
    ostrel::testing::Harness h;
    fs::path root = h.dataDir() / "assets";
    // Read while the fixture is constructed, before SetUp replaces the root.
    fs::path previousRoot = ostrel::Resources::assetsRoot();

    void SetUp() override {
        fs::create_directories(root / "Sounds" / "radio");
        ostrel::Resources::SetAssetsRoot(root);
        ostrel::AudioClip::ClearCache();
    }
    void TearDown() override {
        ostrel::Resources::SetAssetsRoot(previousRoot);
        ostrel::AudioClip::ClearCache();
    }
    void WriteTone(const fs::path& rel, int frames) {
        std::vector<float> pcm(size_t(frames), 0.25f);
        // A failed ASSERT returns from this helper only; the calling test runs on.
        ASSERT_TRUE(
            ostrel::audio::WriteWavFile(root / rel, ostrel::audio::EncodeWav(pcm.data(), size_t(frames), 1, 48000)));
    }
};

TEST_F(GameSoundsTest, ANameLoadsItsFileUnderSoundsAndIsSharedAfterwards) {
    WriteTone("Sounds/chase.wav", 4800);
    WriteTone("Sounds/radio/lost_ru.wav", 960);
    auto chase = content::GameSound("chase");
    EXPECT_FALSE(chase->isMissingAssetStandIn());
    EXPECT_EQ(chase->samples(), 4800);
    // The same pointer, not merely equal samples, shows that the second request reused the loaded
    // clip.
    EXPECT_EQ(content::GameSound("chase").get(), chase.get());
    EXPECT_EQ(content::GameSound("radio/lost_ru")->samples(), 960);
}

TEST_F(GameSoundsTest, MissingFilesAndNamesThatAreNotSoundNamesGiveSilence) {
    struct Case {
        const char* name;
        bool validName;
    };
    const Case cases[] = {
        {"nothing_here", true}, {"../EventData/x", false}, {"/etc/passwd", false}, {"a b", false}, {"", false},
        {"radio//x", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto clip = content::GameSound(c.name);
        ASSERT_NE(clip, nullptr);
        EXPECT_TRUE(clip->isMissingAssetStandIn() || !c.validName);
        for (float v : clip->data()) ASSERT_EQ(v, 0.0f);
        // A path depends on the name alone: "nothing_here" has one although no such file exists.
        EXPECT_EQ(content::GameSoundPath(c.name).empty(), !c.validName);
    }
}

}  // namespace
}  // namespace kelvane
