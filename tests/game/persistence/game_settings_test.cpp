// The extra settings: their own store key, exact JSON keys, tolerant reading, key rebinding.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/platform/player_prefs.h"
#include "engine/testing/harness.h"
#include "game/persistence/game_data.h"
#include "game/persistence/game_settings.h"

using namespace ostrel;
using namespace kelvane;

namespace {
// Both stores are reset, because the first test checks settings and the saved record side by side.
class Settings : public ::testing::Test {
protected:
    void SetUp() override {
        GameSettings::ResetStatics();
        GameData::ResetStatics();
    }
    void TearDown() override {
        GameSettings::ResetStatics();
        GameData::ResetStatics();
    }
    Harness h;
};
}  // namespace

TEST_F(Settings, EveryFieldRoundTripsUnderItsOwnKeyAndTheRecordStaysByteIdentical) {
    GameData::CreateBlankSave();
    GameData::data->maxFloorsCompleted = 12;
    GameData::SaveData();
    // Taken before any setting is changed, so the comparison after Save shows whether settings
    // leak into the record's store key.
    const std::string recordBefore = PlayerPrefs::GetString(GameData::kStoreKey);

    // A reference to the live settings: the edits below change what Save writes.
    GameSettings& s = GameSettings::current();
    EXPECT_EQ(s, GameSettings{}) << "an empty store gives the defaults";
    s.masterVolume = 0.8f;
    s.musicVolume = 0.3f;
    s.effectsVolume = 0.0f;
    s.voiceVolume = 0.55f;
    s.fov = 85;
    s.invertY = true;
    s.headBob = 0.25f;
    s.gamma = 1.4f;
    s.photosensitivityMode = true;
    s.subtitleSize = 2;
    s.subtitleBackground = 0.9f;
    s.soundCaptions = false;
    s.windowMode = WindowMode::Borderless;
    s.resolution = "2560x1440";
    s.vsync = true;
    s.frameCap = 144;
    s.Rebind(KeyAction::Forward, Key::UpArrow);
    s.Rebind(KeyAction::Use, Key::F);
    s.firstStartDone = true;
    s.brightnessChecked = true;
    // A copy, because s refers to the static state that ResetStatics clears further down.
    const GameSettings written = s;
    GameSettings::Save();

    EXPECT_EQ(PlayerPrefs::GetString(GameData::kStoreKey), recordBefore);
    const auto j = nlohmann::json::parse(PlayerPrefs::GetString("SETTINGS"));
    // The names are spelled out here because they are the stored format: renaming one in the code
    // would make existing stores lose that setting.
    for (const char* key :
         {"masterVolume", "musicVolume", "effectsVolume", "voiceVolume", "fov", "invertY", "headBob", "gamma",
          "photosensitivityMode", "subtitleSize", "subtitleBackground", "soundCaptions", "windowMode", "resolution",
          "vsync", "frameCap", "keys", "firstStartDone", "brightnessChecked"})
        EXPECT_TRUE(j.contains(key)) << key;
    // Bindings are stored by key name, so the stored text does not depend on the numeric values of
    // the enum.
    EXPECT_EQ(j["keys"]["forward"], "UpArrow");
    // 0.8f widened to double is about 0.8000000119, so this fails if the raw float is written
    // without shortening.
    EXPECT_EQ(j["masterVolume"].dump(), "0.8");

    GameSettings::ResetStatics();  // a new start of the game reads it back
    // No Load call is needed: after a reset, current() reads the store by itself.
    EXPECT_EQ(GameSettings::current(), written);
    EXPECT_EQ(GameSettings::current().KeyFor(KeyAction::Use), Key::F);
}

TEST_F(Settings, OddValuesKeepTheirDefaultsOneByOne) {
    struct Case {
        const char* json;
        const char* what;
    };
    const GameSettings d;
    // Each text holds one bad value. In the shared-key case W already belongs to forward, so use
    // keeps its default E.
    for (const Case& c : {Case{R"({"masterVolume":1.5})", "volume above 1"}, Case{R"({"fov":20})", "fov below 60"},
                          Case{R"({"fov":"wide"})", "fov of the wrong kind"}, Case{R"({"gamma":0})", "gamma 0"},
                          Case{R"({"subtitleSize":7})", "unknown subtitle size"},
                          Case{R"({"frameCap":75})", "a cap the panel does not offer"},
                          Case{R"({"windowMode":"exclusive"})", "unknown window mode"},
                          Case{R"({"resolution":"big"})", "resolution that is not WxH"},
                          Case{R"({"resolution":"10x10"})", "resolution too small"},
                          Case{R"({"keys":{"use":"W"}})", "a key two actions would share"},
                          Case{R"({"keys":{"pause":"Escape"}})", "Escape is not bindable"},
                          Case{R"({"keys":{"use":"Banana"}})", "unknown key name"}}) {
        auto s = GameSettings::FromJson(c.json);
        ASSERT_TRUE(s) << c.what;
        // The whole struct is compared, so a bad value that disturbs some other field fails as
        // well.
        EXPECT_EQ(*s, d) << c.what;
    }
    // Text that is no JSON object gives no settings at all, unlike an object with a bad field.
    EXPECT_FALSE(GameSettings::FromJson("[1,2]"));
    EXPECT_FALSE(GameSettings::FromJson("not json"));
    // One odd value costs only itself.
    auto mixed = GameSettings::FromJson(R"({"fov":300,"gamma":1.2,"frameCap":0,"keys":{"use":"F"}})");
    ASSERT_TRUE(mixed);
    // 300 is out of range and falls back to the default; it is not clamped to the upper limit.
    EXPECT_EQ(mixed->fov, d.fov);
    EXPECT_FLOAT_EQ(mixed->gamma, 1.2f);
    // 0 is an accepted frame cap, whereas 75 in the cases above is not.
    EXPECT_EQ(mixed->frameCap, 0);
    EXPECT_EQ(mixed->keys.use, Key::F);
    // A corrupt store reads as defaults.
    PlayerPrefs::SetString("SETTINGS", "{broken");
    // When the stored text cannot be read, Load leaves usable defaults in place.
    GameSettings::Load();
    EXPECT_EQ(GameSettings::current(), d);
}

TEST_F(Settings, RebindingMovesTheActionAndSwapsWithTheActionThatHadTheKey) {
    GameSettings s;
    s.Rebind(KeyAction::Forward, Key::E);  // E was "use"
    EXPECT_EQ(s.keys.forward, Key::E);
    // Forward gave up W when it took E, so use receives W. The swap keeps two actions from sharing
    // a key and leaves neither without one.
    EXPECT_EQ(s.keys.use, Key::W);
    s.Rebind(KeyAction::Pause, Key::P);
    EXPECT_EQ(s.keys.pause, Key::P);
    s.Rebind(KeyAction::Pause, Key::Escape);  // refused: Escape always pauses anyway
    // None is refused as well, since accepting it would leave the action with no key.
    s.Rebind(KeyAction::Use, Key::None);
    EXPECT_EQ(s.keys.pause, Key::P);
    EXPECT_EQ(s.keys.use, Key::W);
    s.ResetKeys();
    EXPECT_EQ(s.keys, KeyBindings{});
}
