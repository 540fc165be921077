// The platform facade: start-up timing and facts, the automatic language, the ad gate and its
// paused sources, the translator registry, forwarding and the entry points by name.
#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/platform/application.h"
#include "engine/testing/harness.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/localisation/text_translator.h"
#include "game/persistence/brevolt_games_sdk.h"
#include "game/persistence/game_data.h"
#include "game/scenes/main_menu_manager.h"
#include "tests/game/phone_ads.h"

using namespace ostrel;
using namespace kelvane;

namespace {
// Runs the platform facade on simulated time, from its delayed start-up to the calls it passes on.
// Start-up comes one second after the facade is enabled; it picks the language and loads the
// record, so most tests first step 1.1 seconds. After that they use the ad gate, the list of
// translators and the entry points that are called by name. Statics and the replaced environment
// lookup outlast a test, so TearDown resets them.
class Facade : public ::testing::Test {
protected:
    void SetUp() override {
        GameData::ResetStatics();
        BrevoltGamesSDK::ResetStatics();
    }
    void TearDown() override {
        Application::SetEnvironmentLookup(nullptr);
        GameData::ResetStatics();
        BrevoltGamesSDK::ResetStatics();
    }
    void UseLanguage(std::string lang) {
        // The lambda holds its own copy of lang because it is called long after UseLanguage has
        // returned. All other variables read as unset.
        Application::SetEnvironmentLookup([lang](const std::string& name) -> std::optional<std::string> {
            if (name == "LANG") return lang;
            return std::nullopt;
        });
    }
    BrevoltGamesSDK& StartFacade() {
        auto& sdk = GameObject::Create("BrevoltGamesSDK").AddComponent<BrevoltGamesSDK>();
        return sdk;
    }
    Harness h;
};
}  // namespace

TEST_F(Facade, StartsUpOneSecondAfterItIsEnabledAndLoadsTheRecord) {
    UseLanguage("ru_RU.UTF-8");
    StartFacade();
    // The two steps enclose the one-second mark: nothing has happened at 0.95, and everything is
    // done at about 1.05.
    h.StepSeconds(0.95);
    EXPECT_FALSE(BrevoltGamesSDK::IsInit);
    EXPECT_FALSE(GameData::dataLoaded);
    h.StepSeconds(0.1);
    EXPECT_TRUE(BrevoltGamesSDK::IsInit);
    EXPECT_TRUE(GameData::dataLoaded);
    std::vector<std::string> lines;
    // Only lines that begin with the [SDK] tag are kept. Comparing the whole list then fixes their
    // order and rules out extra ones.
    for (auto& l : h.log().lines())
        if (l.text.rfind("[SDK]", 0) == 0) lines.push_back(l.text);
    EXPECT_EQ(lines, (std::vector<std::string>{"[SDK] Running: Android Build", "[SDK] Auto Language: rus",
                                               "[SDK] Platform: desktop", "[SDK] Cloud save failed"}));
}

TEST_F(Facade, ChoosesTheAutomaticLanguageFromTheSystemLanguage) {
    struct Case {
        const char* lang;
        int id;
    };
    for (Case c : {Case{"ru_RU.UTF-8", 0}, Case{"uk_UA.UTF-8", 0}, Case{"be_BY", 0}, Case{"es_MX.UTF-8", 2},
                   Case{"pt_BR.UTF-8", 3}, Case{"de_DE.UTF-8", 1}, Case{"en_US.UTF-8", 1}}) {
        UseLanguage(c.lang);
        auto& sdk = StartFacade();
        // The choice is asked for directly, so no start-up wait is needed. Ukrainian and
        // Belarusian share id 0 with Russian, and a language without texts of its own, such as
        // German, gets 1, the same as English.
        EXPECT_EQ(sdk.AutoLangFor(Application::systemLanguage()), c.id) << c.lang;
        // Destroyed at once and not at the end of the step, since a facade still alive in the next
        // round would make the new one the surplus instance.
        DestroyImmediate(&sdk.gameObject());
    }
}

TEST_F(Facade, TheFirstInstanceSurvivesSceneLoadsAndLaterOnesDestroyThemselves) {
    h.RegisterScene(1, "Menu", [] {});
    auto& first = StartFacade();
    StartFacade();
    // The second facade's destruction takes effect during this step, so counting earlier could
    // still find two.
    h.Step();
    EXPECT_EQ(FindObjectsOfType<BrevoltGamesSDK>().size(), 1u);
    EXPECT_EQ(BrevoltGamesSDK::Instance.get(), &first);
    h.LoadScene(1);
    EXPECT_EQ(BrevoltGamesSDK::Instance.get(), &first);
}

TEST_F(Facade, TheAdGateLetsTheFirstRequestPassAndSkipsRequestsWithin61Seconds) {
    auto& sdk = StartFacade();
    int callbacks = 0;
    auto count = [&] { ++callbacks; };
    // Before start-up the gate compares with 0.
    sdk.ShowAd(count);
    // A skipped ad still runs its callback, so game code that waits for the ad to end can carry
    // on.
    EXPECT_EQ(callbacks, 1);
    EXPECT_TRUE(h.log().Contains("[SDK] Ad skipped (called too early)"));
    h.StepSeconds(1.1);  // start-up
    h.log().Clear();
    // About 1.1 seconds have passed. Measured from 0 that would still be under 61, so start-up
    // must have changed what the gate compares with.
    sdk.ShowAd(count);
    EXPECT_EQ(callbacks, 2);
    EXPECT_FALSE(h.log().Contains("[SDK] Ad skipped (called too early)"));
    float shownAt = Time::time();
    h.StepUntil([&] { return Time::time() - shownAt >= 61.0f; });
    // At 61 seconds the request is still refused. The refusal does not restart the wait, because
    // the request at 61.1, only a moment later, passes.
    sdk.ShowAd(count);
    EXPECT_TRUE(h.log().Contains("[SDK] Ad skipped (called too early)"));
    EXPECT_EQ(callbacks, 3);
    h.log().Clear();
    h.StepUntil([&] { return Time::time() - shownAt >= 61.1f; });
    sdk.ShowAd(count);
    EXPECT_FALSE(h.log().Contains("[SDK] Ad skipped (called too early)"));
    EXPECT_EQ(callbacks, 4);
}

TEST_F(Facade, AnAdPausesPlayingSourcesAndResumesOnlyThose) {
    auto& sdk = StartFacade();
    kelvane::testing::PhoneAds ads;
    h.StepSeconds(1.1);
    // The ad has to be loaded before ShowAd, as the test needs one that really stays on screen.
    ASSERT_TRUE(ads.WaitReady(h));
    // 48000 × 4 mono samples at 48000 per second last four seconds, so a source that stops right
    // after ShowAd was paused and did not run out.
    auto clip = AudioClip::Create("tone", std::vector<float>(48000 * 4, 0.1f), 1, 48000);
    auto& a = GameObject::Create("a").AddComponent<AudioSource>();
    auto& b = GameObject::Create("b").AddComponent<AudioSource>();
    a.clip = clip;
    b.clip = clip;
    a.Play();
    b.Play();
    b.Pause();  // paused before the ad
    h.Step();
    bool done = false;
    sdk.ShowAd([&] { done = true; });
    ASSERT_TRUE(ads.service()->interstitialOnScreen());
    EXPECT_FALSE(done);
    EXPECT_FALSE(a.isPlaying());
    // Only a is listed. b was already paused, and listing it would make it start playing when the
    // ad closes.
    EXPECT_EQ(sdk.pausedSources.size(), 1u);
    h.Step(10);
    EXPECT_FALSE(a.isPlaying());
    // The callback comes only when the ad is closed, and by then a must be playing again.
    ASSERT_TRUE(ads.Close(h, [&] { return done; }));
    EXPECT_TRUE(a.isPlaying());
    EXPECT_FALSE(b.isPlaying());  // it was paused before the ad and stays paused
}

TEST_F(Facade, RegisteringATranslatorTwiceUpdatesItTwiceAndRefreshFollowsTheLanguage) {
    auto& sdk = StartFacade();
    h.StepSeconds(1.1);
    auto& go = GameObject::Create("label");
    auto& text = go.AddComponent<Text>();
    auto& tr = go.AddComponent<TextTranslator>();  // registers once when enabled
    tr.txt = &text;
    tr.langStrs = {"Играть", "Play", "Jugar", "Jogar"};
    sdk.AddToTranslateQueue(&tr);
    // The queue does not filter duplicates, so the translator now stands in it twice.
    EXPECT_EQ(sdk.translateQueue.size(), 2u);
    GameData::data->textLang = 0;
    sdk.RefreshLang();
    EXPECT_EQ(text.text, "Играть");
    sdk.RemoveFromTranslateQueue(&tr);
    // One removal takes out one entry and leaves the other.
    EXPECT_EQ(sdk.translateQueue.size(), 1u);
    Destroy(&go);
    h.Step();
    // Destroying the object removes the remaining entry, so that a later refresh does not reach a
    // translator that is gone.
    EXPECT_TRUE(sdk.translateQueue.empty());
}

TEST_F(Facade, ForwardsCloudAndLeaderboardAndAnswersThePlatformLayerByName) {
    auto& sdk = StartFacade();
    auto& menu = GameObject::Create("menu").AddComponent<MainMenuManager>();
    menu.moreGamesBtn = &GameObject::Create("more").AddComponent<Button>();
    menu.channelBtn = &GameObject::Create("channel");
    h.StepSeconds(1.1);
    // The menu starts with this button disabled. It becomes usable only when the developer link
    // arrives below.
    EXPECT_FALSE(menu.moreGamesBtn->interactable);
    // Hidden by hand so that PromoActive has something visible to change.
    menu.channelBtn->SetActive(false);
    sdk.SaveToLeaderboard(12);
    EXPECT_TRUE(h.log().Contains("[SDK] Leaderboard save failed"));
    // The platform layer knows these entry points only as strings, so renaming one breaks the link
    // without a compile error. The true result shows that a receiver was found.
    EXPECT_TRUE(sdk.gameObject().SendMessage("DevLinkLoaded", std::string("https://example.org/games")));
    EXPECT_EQ(BrevoltGamesSDK::DevLink, "https://example.org/games");
    EXPECT_TRUE(h.log().Contains("[SDK] Dev Link: https://example.org/games"));
    EXPECT_TRUE(menu.moreGamesBtn->interactable);
    sdk.gameObject().SendMessage("PromoActive");
    EXPECT_TRUE(BrevoltGamesSDK::IsPromoActive);
    EXPECT_TRUE(menu.channelBtn->activeSelf());
    sdk.gameObject().SendMessage("DataSaved");
    EXPECT_TRUE(h.log().Contains("[SDK] Cloud save success"));
    // The cloud's JSON text goes through the facade into the game record, where the floor count
    // becomes 9.
    sdk.gameObject().SendMessage("DataLoaded", std::string(R"({"maxFloorsCompleted":9})"));
    EXPECT_TRUE(h.log().Contains(R"([SDK] Loaded from cloud: {"maxFloorsCompleted":9})"));
    EXPECT_EQ(GameData::data->maxFloorsCompleted, 9);
}
