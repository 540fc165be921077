// The menu's small parts on their own: credits split, statistics record, the falling camera's
// jump, the loading bar rule, the graphics check and the death-cause lines.
#include "engine/platform/player_prefs.h"
#include "engine/platform/system_info.h"
#include "game/persistence/run_statistics.h"
#include "game/scenes/game_over_scene_manager.h"
#include "game/scenes/menu_panels.h"
#include "scene_support.h"

namespace kelvane::scene_test {
namespace {

using namespace ostrel;

// Checks helpers and small components without opening the menu scene, mostly through tables of
// inputs and expected results. The fixture still matters: it clears the record's statics around
// each test and supplies the frame clock that the camera needs. Functions that take no platform or
// language argument read process-wide state, so those tests set that state before every call.
class MenuParts : public SceneTest {};

// Without its line ends the text is "Zeropart&Onepart&&Three", which splits into four parts. Part
// 2 lies between the two adjacent ampersands and is empty but still counts, so "Three" stays at 3;
// index 4 is past the end and gives an empty string.
TEST_F(MenuParts, CreditsDropLineEndsSplitAtAmpersandsAndPickTheLanguagesPart) {
    const std::string file = "Zero\r\npart&One\npart&&Three";
    struct Case {
        int lang;
        const char* part;
    };
    for (const Case& c : {Case{0, "Zeropart"}, Case{1, "Onepart"}, Case{2, ""}, Case{3, "Three"}, Case{4, ""}})
        EXPECT_EQ(CreditsPart(file, c.lang), c.part) << c.lang;
}

TEST_F(MenuParts, TheShippedCreditsHoldFourLanguagesWithTheStudiosRoles) {
    auto text = Resources::LoadText("Credits/credits.txt");
    ASSERT_TRUE(text);
    // The order is the language index: Russian, English, Spanish, Portuguese. Parts swapped in the
    // credits file fail here.
    const std::array<const char*, 4> roles{"Дизайн и код", "Design and code", "Diseño y código", "Design e código"};
    for (int lang = 0; lang < 4; ++lang)
        EXPECT_NE(CreditsPart(*text, lang).find(roles[size_t(lang)]), std::string::npos) << lang;
    EXPECT_EQ(CreditsPart(*text, 4), "");
}

// Parsing works at two levels: text that is not a JSON object gives no result at all, while an
// object with bad fields is still read and only those fields become zero.
TEST_F(MenuParts, StatisticsReadWhatTheyCanAndAddRunsUp) {
    struct Case {
        const char* text;
        bool readable;
        int64_t runs;
        int32_t deepest;
    };
    const Case cases[] = {
        {R"({"runs":3,"deepestFloor":17,"lastDeathCause":"rush_back"})", true, 3, 17},
        {R"({"runs":-4,"deepestFloor":"deep"})", true, 0, 0},  // bad values read as zero
        {"[1,2]", false, 0, 0},
        {"not json", false, 0, 0},
    };
    for (const auto& c : cases) {
        auto s = RunStatistics::FromJson(c.text);
        ASSERT_EQ(bool(s), c.readable) << c.text;
        if (!s) continue;
        EXPECT_EQ(s->runs, c.runs) << c.text;
        EXPECT_EQ(s->deepestFloor, c.deepest) << c.text;
    }
    PlayerPrefs::SetString(RunStatistics::kStoreKey, "garbage");
    // An unreadable store counts as blank statistics, so the runs recorded next start from zero.
    EXPECT_EQ(RunStatistics::Load().runs, 0);
    RunStatistics::RecordRun(90, 12, "rush_front", 1);
    // The second run adds to the first: 90 + 30 seconds and 12 + 5 floors. The deepest floor stays
    // at the larger 12, the document count is 2 and not the sum 3, and the empty cause replaces
    // "rush_front".
    RunStatistics s = RunStatistics::RecordRun(30, 5, "", 2);
    EXPECT_EQ(s.runs, 2);
    EXPECT_EQ(s.totalSeconds, 120);
    EXPECT_EQ(s.totalFloors, 17);
    EXPECT_EQ(s.deepestFloor, 12);
    EXPECT_EQ(s.documentsFound, 2);
    EXPECT_EQ(s.lastDeathCause, "");
    // Loading gives the same JSON as the returned value, so RecordRun has already stored it.
    EXPECT_EQ(RunStatistics::Load().ToJson(), s.ToJson());
}

TEST_F(MenuParts, TheFallingCameraJumpsUpByTheReferenceHeightsKeepingItsPlace) {
    std::vector<Ref<Transform>> points;
    for (float y : {0.0f, -7.0f, -21.0f}) {
        auto& p = GameObject::Create("point");
        p.transform().SetPosition({0, y, 0});
        points.emplace_back(&p.transform());
    }
    auto& cam = GameObject::Create("cam");
    cam.transform().SetPosition({0.3f, -20.95f, 1.4f});
    auto& fall = cam.AddComponent<Menu_Camera>();
    fall.staircases = points;
    fall.fallSpeed = 3.0f;  // 0.1 down in the first 1/30 s frame: past the teleport point
    h.Step();
    const Vec3 p = cam.transform().position();
    // The jump is the distance between the last two points, from -21 to -7, added to the current
    // height. The 0.05 of overshoot is kept, giving -7.05; snapping to the point would make the
    // fall stutter.
    EXPECT_NEAR(p.y, -21.05f + 14.0f, 1e-4f);
    EXPECT_FLOAT_EQ(p.x, 0.3f);
    EXPECT_FLOAT_EQ(p.z, 1.4f);
    EXPECT_NEAR(fall.spin(), 10.0f / 30.0f, 1e-4f);
}

// Early in the load the fill is the timer divided by 3, uncapped: 4.5 s gives 1.5. Later it is
// progress divided by 0.9, so 0.45 gives 0.5 and 0.9 is already full. Progress 1.0 is held at 1,
// and the 9 s on the timer no longer count.
TEST_F(MenuParts, LoadingBarFollowsTheLoadOrTheTimerEarly) {
    struct Case {
        float progress, timer, fill;
    };
    for (const Case& c : {Case{0.0f, 0.6f, 0.2f}, Case{0.05f, 4.5f, 1.5f}, Case{0.45f, 0.0f, 0.5f},
                          Case{0.9f, 0.0f, 1.0f}, Case{1.0f, 9.0f, 1.0f}})
        EXPECT_NEAR(MainMenuManager::LoadingBarFill(c.progress, c.timer), c.fill, 1e-5f) << c.progress;
}

TEST_F(MenuParts, AutomaticAmbientOcclusionOnlyOnCapableDesktopGraphics) {
    struct Case {
        RuntimePlatform platform;
        const char* device;
        int level;
        bool compute, expected;
    };
    // Intel UHD and HD graphics are refused but Arc is accepted, so the vendor name alone must not
    // decide. The last three rows vary the level, the compute support and the platform.
    const Case cases[] = {
        {RuntimePlatform::LinuxPlayer, "AMD Radeon RX 6600", 45, true, true},
        {RuntimePlatform::WindowsPlayer, "Intel(R) UHD Graphics 630", 45, true, false},
        {RuntimePlatform::WindowsPlayer, "Intel(R) HD Graphics 520", 45, true, false},
        {RuntimePlatform::WindowsPlayer, "Intel(R) Arc A770", 45, true, true},
        {RuntimePlatform::LinuxPlayer, "GeForce", 25, true, false},
        {RuntimePlatform::LinuxPlayer, "GeForce", 45, false, false},
        {RuntimePlatform::Android, "Adreno 640", 45, true, false},
    };
    for (const auto& c : cases) {
        Application::SetPlatform(c.platform);
        SystemInfo::SetGraphicsInfo(c.device, c.level, c.compute);
        EXPECT_EQ(MainMenuManager::CheckGPUCapabilities(), c.expected) << c.device;
    }
}

TEST_F(MenuParts, DeathCauseLinesExistForEveryLethalEventInEveryLanguage) {
    for (const char* key : {"rush_front", "rush_back", "behind_you", "dont_blink"})
        for (int lang = 0; lang < 4; ++lang) EXPECT_FALSE(DeathCauseLine(key, lang).empty()) << key << lang;
    // An empty or unknown cause gives an empty line, not a default text.
    EXPECT_EQ(DeathCauseLine("", 1), "");
    EXPECT_EQ(DeathCauseLine("fell_asleep", 1), "");
}

TEST_F(MenuParts, VersionSuffixFollowsPlatformAndOnTheWebTheLanguage) {
    // The suffix depends on the record's text language on the web, and the loop writes into the
    // record, so one must exist first.
    GameData::CreateBlankSave();
    struct Case {
        RuntimePlatform platform;
        int lang;
        const char* suffix;
    };
    for (const Case& c : {Case{RuntimePlatform::WebGLPlayer, 0, "ЯИ"}, Case{RuntimePlatform::WebGLPlayer, 2, "YG"},
                          Case{RuntimePlatform::Android, 0, "Android"}, Case{RuntimePlatform::WindowsPlayer, 1, "PC"},
                          Case{RuntimePlatform::LinuxPlayer, 1, ""}}) {
        Application::SetPlatform(c.platform);
        GameData::data->textLang = c.lang;
        EXPECT_EQ(MainMenuManager::PlatformSuffix(), c.suffix);
    }
}

}  // namespace
}  // namespace kelvane::scene_test
