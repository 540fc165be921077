// The ad controllers on the demonstration service: disabled builds, the facade's 61-second gate
// end to end with a real interstitial (shown, closed, callback once, audio paused and resumed),
// failure and no fill, the banner's requests, and events always handled on the main thread.
#include <gtest/gtest.h>

#include <thread>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/platform/application.h"
#include "engine/testing/harness.h"
#include "engine/ui/rect_transform.h"
#include "game/persistence/brevolt_games_sdk.h"
#include "game/persistence/game_data.h"
#include "tests/game/phone_ads.h"

using namespace ostrel;
using namespace kelvane;
using kelvane::testing::FastAds;
using kelvane::testing::PhoneAds;

namespace {

// Drives the ad controllers through the facade's ShowAd and by direct calls, then judges them by
// callback counts, log lines and the ad objects found in the scene. The manager, the facade and
// the saved data keep static state, so SetUp and TearDown clear it around a test. Facade builds
// the facade and steps it past its start, and PhoneAds brings the service and its controllers. The
// service loads on its own thread and its events arrive when the main thread steps a frame, so
// tests wait with WaitReady, StepUntil or a short sleep followed by a step.
class Ads : public ::testing::Test {
protected:
    void SetUp() override {
        GameData::ResetStatics();
        BrevoltGamesSDK::ResetStatics();
        AdsManager::ResetStatics();
    }
    void TearDown() override {
        AdsManager::ResetStatics();
        // The platform is a process-wide setting, so it is put back here even when a failed ASSERT
        // ends a test early.
        Application::SetPlatform(RuntimePlatform::LinuxPlayer);
        GameData::ResetStatics();
        BrevoltGamesSDK::ResetStatics();
    }
    // The facade, started up (so the first ad passes the gap test).
    static BrevoltGamesSDK& Facade(Harness& h) {
        auto& sdk = GameObject::Create("BrevoltGamesSDK").AddComponent<BrevoltGamesSDK>();
        h.StepSeconds(1.1);
        return sdk;
    }
    // Searching backwards from position 0 can match at the start of the line alone, so a line that
    // holds the prefix further in is not counted.
    static int Lines(Harness& h, const std::string& prefix) {
        int n = 0;
        for (auto& l : h.log().lines()) n += l.text.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
};

}  // namespace

// Either condition is enough to keep ads off: two cases leave the switch on and change the
// platform, the third is Android with the switch off.
TEST_F(Ads, OffThePhoneOrWithAdsSwitchedOffNothingShowsAndTheActionRunsAtOnce) {
    struct Case {
        const char* name;
        RuntimePlatform platform;
        bool enableMobileAds;
    };
    for (const Case c :
         {Case{"desktop", RuntimePlatform::LinuxPlayer, true}, Case{"web", RuntimePlatform::WebGLPlayer, true},
          Case{"android, ads off", RuntimePlatform::Android, false}}) {
        SCOPED_TRACE(c.name);
        Harness run;
        // SetUp ran once for the whole test, so each case has to clear the statics for itself.
        AdsManager::ResetStatics();
        BrevoltGamesSDK::ResetStatics();
        bool serviceBuilt = false;
        auto& sdk = GameObject::Create("BrevoltGamesSDK").AddComponent<BrevoltGamesSDK>();
        sdk._enableMobileAds = c.enableMobileAds;
        Application::SetPlatform(c.platform);
        auto& go = GameObject::Create("Ads");
        auto& banner = go.AddComponent<AdsStickyController>();
        auto& inter = go.AddComponent<AdsInterstitialController>();
        go.AddComponent<AdsManager>();
        // The factory records that it was called. The flag staying false shows that a disabled
        // build does not even construct the service, which is more than showing no ad.
        AdsManager::serviceFactory = [&] {
            serviceBuilt = true;
            return std::make_unique<DemoAdService>(FastAds());
        };
        run.StepSeconds(1.5);
        EXPECT_FALSE(AdsManager::Enabled);
        EXPECT_FALSE(serviceBuilt);
        // No frame is stepped between these calls and their checks, so both the facade and the
        // controller must run the action inside the call.
        int runs = 0;
        sdk.ShowAd([&] { ++runs; });
        EXPECT_EQ(runs, 1);
        inter.ShowInterstitial([&] { ++runs; });
        EXPECT_EQ(runs, 2);
        // These requests must be dropped, not stored: bannerWanted() stays false after five
        // frames, so no banner is left waiting to appear.
        banner.ShowStickyBanner();
        banner.MoveBanner(true);
        run.Step(5);
        EXPECT_FALSE(banner.bannerWanted());
        EXPECT_EQ(GameObject::Find("AdBanner"), nullptr);
        EXPECT_EQ(GameObject::Find("AdInterstitial"), nullptr);
        Application::SetPlatform(RuntimePlatform::LinuxPlayer);
    }
}

TEST_F(Ads, TheGateShowsARealInterstitialPausesOnlyPlayingSoundAndCallsBackOnceWhenClosed) {
    Harness h;
    auto& sdk = Facade(h);
    PhoneAds ads;
    ASSERT_TRUE(ads.WaitReady(h));
    EXPECT_TRUE(AdsManager::Enabled);
    auto clip = AudioClip::Create("tone", std::vector<float>(48000 * 4, 0.1f), 1, 48000);
    auto& music = GameObject::Create("music").AddComponent<AudioSource>();
    auto& held = GameObject::Create("held").AddComponent<AudioSource>();
    music.clip = held.clip = clip;
    // Looped, so the sound cannot run out during the ad, and isPlaying() tells of pausing alone.
    music.loop = true;
    music.Play();
    held.Play();
    held.Pause();  // paused before the ad: not the gate's to resume

    int callbacks = 0;
    // The gap counts from this request and not from the closing, so the time the ad spends on
    // screen is part of the 61 s.
    const float shownAt = Time::time();
    sdk.ShowAd([&] { ++callbacks; });
    EXPECT_TRUE(ads.service()->interstitialOnScreen());
    ASSERT_NE(GameObject::Find("AdInterstitial"), nullptr);
    EXPECT_FALSE(music.isPlaying()) << "silent under the ad";
    h.Step();
    EXPECT_EQ(callbacks, 0) << "the action waits for the ad";
    EXPECT_FALSE(ads.service()->CloseInterstitial()) << "no close before the delay";

    // A second request while the ad is up falls into the 61 s gap: its action runs at once.
    int skipped = 0;
    sdk.ShowAd([&] { ++skipped; });
    EXPECT_EQ(skipped, 1);
    EXPECT_TRUE(h.log().Contains("[SDK] Ad skipped (called too early)"));

    // Waits for the callback rather than for the closing, since the service's events need a frame
    // to reach the facade.
    ASSERT_TRUE(ads.Close(h, [&] { return callbacks > 0; }));
    EXPECT_EQ(Lines(h, "Interstitial ad full screen content closed"), 1);
    EXPECT_EQ(GameObject::Find("AdInterstitial"), nullptr);
    EXPECT_TRUE(music.isPlaying()) << "resumed after the ad";
    EXPECT_FALSE(held.isPlaying()) << "still paused";
    h.Step(10);
    EXPECT_EQ(callbacks, 1) << "exactly once";

    // Within 61 s of the request: skipped; 61.1 s after it: the next (reloaded) ad shows.
    ASSERT_TRUE(ads.WaitReady(h));
    h.StepUntil([&] { return Time::time() - shownAt >= 60.9f; });
    sdk.ShowAd([&] { ++callbacks; });
    EXPECT_EQ(callbacks, 2);
    EXPECT_FALSE(ads.service()->interstitialOnScreen());
    h.StepUntil([&] { return Time::time() - shownAt >= 61.1f; });
    // The request skipped at 60.9 s did not restart the gap. If it had, barely 0.2 s would have
    // passed here and this one would be skipped too.
    sdk.ShowAd([&] { ++callbacks; });
    EXPECT_TRUE(ads.service()->interstitialOnScreen());
    // Still 2, one from the closed ad and one from the skipped request; the third action waits for
    // the ad now on screen.
    EXPECT_EQ(callbacks, 2);
}

TEST_F(Ads, FailureNoFillAndSlowLoadsNeverHoldTheCallerBack) {
    struct Case {
        const char* name;
        AdFillMode fill;
        const char* logged;  // what the controller logs on the way, if anything
    };
    for (const Case c :
         {Case{"fails to show", AdFillMode::Fail, "Interstitial ad failed to open full screen content: "},
          Case{"no fill", AdFillMode::None, "Interstitial failed to load an ad with error: No fill"},
          Case{"slow", AdFillMode::Slow, nullptr}}) {
        SCOPED_TRACE(c.name);
        Harness run;
        AdsManager::ResetStatics();
        BrevoltGamesSDK::ResetStatics();
        auto& sdk = GameObject::Create("BrevoltGamesSDK").AddComponent<BrevoltGamesSDK>();
        run.StepSeconds(1.1);
        auto& music = GameObject::Create("music").AddComponent<AudioSource>();
        music.clip = AudioClip::Create("tone", std::vector<float>(48000, 0.1f), 1, 48000);
        music.loop = true;
        music.Play();
        PhoneAds ads(FastAds(c.fill));
        // Let the first load finish (or fail) on the service's thread.
        if (c.fill == AdFillMode::Fail) ASSERT_TRUE(ads.WaitReady(run));
        // With no fill the ad does not become ready, so the log line is the sign that the load has
        // ended.
        if (c.fill == AdFillMode::None)
            ASSERT_TRUE(PhoneAds::StepUntil(run, [&] { return run.log().ContainsSubstring("No fill"); }));
        // Twenty frames are too few for the slow load, so the request below meets a load still
        // under way.
        if (c.fill == AdFillMode::Slow) run.Step(20);

        int callbacks = 0;
        sdk.ShowAd([&] { ++callbacks; });
        // Here an ad was loaded, so the action is handed over with it and comes back with the
        // failure. The other two cases have no ad ready, and the action runs within ShowAd.
        if (c.fill == AdFillMode::Fail) {
            EXPECT_EQ(callbacks, 0) << "the failure is reported by the service, later";
            ASSERT_TRUE(PhoneAds::StepUntil(run, [&] { return callbacks > 0; }));
            // Straight to the controller: a closed event arriving after the failure runs
            // nothing more.
            ASSERT_TRUE(ads.WaitReady(run));
            int direct = 0;
            // A direct call does not pass the facade's 61-second gate, so the second request can
            // follow the first closely.
            AdsInterstitialController::Instance->ShowInterstitial([&] { ++direct; });
            ASSERT_TRUE(PhoneAds::StepUntil(run, [&] { return direct > 0; }));
            // The failure must have dropped the stored action already; if it were kept, this event
            // would run it again and make 2.
            AdsInterstitialController::Instance->AdClosed();
            EXPECT_EQ(direct, 1);
        }
        // For no fill and slow no frame has been stepped since ShowAd, so a count of 1 proves the
        // action ran synchronously.
        EXPECT_EQ(callbacks, 1) << "at once";
        EXPECT_TRUE(music.isPlaying());
        EXPECT_EQ(GameObject::Find("AdInterstitial"), nullptr);
        // The slow case has no text to look for, and its log must not mention an interstitial at
        // all.
        if (c.logged) EXPECT_TRUE(run.log().ContainsSubstring(c.logged));
        else EXPECT_FALSE(run.log().ContainsSubstring("Interstitial"));
        run.Step(5);
        EXPECT_EQ(callbacks, 1);
        AdsManager::ResetStatics();
    }
}

TEST_F(Ads, TheBannerShowsWhereItIsAskedOnlyAfterTheBootstrapAndHides) {
    Harness h;
    Facade(h);
    // A request before the service has started is dropped.
    auto& early = GameObject::Create("EarlyAds");
    auto& banner = early.AddComponent<AdsStickyController>();
    banner.ShowStickyBanner();
    EXPECT_FALSE(banner.bannerWanted());
    Destroy(&early);
    // Steps the destruction through before PhoneAds sets up its own controller, so that Instance
    // below is the new one.
    h.Step();

    PhoneAds ads;
    h.Step();
    AdsStickyController* live = AdsStickyController::Instance.get();
    ASSERT_NE(live, nullptr);
    ASSERT_TRUE(live->isReady());
    std::this_thread::sleep_for(std::chrono::milliseconds(30));  // the banner's fill has arrived
    // These frames deliver the fill, so a missing banner means that nobody asked for it, not that
    // no ad had come.
    h.Step(3);
    EXPECT_EQ(GameObject::Find("AdBanner"), nullptr) << "the early request is not remembered";

    struct Case {
        bool top;
    };
    for (const Case c : {Case{true}, Case{false}}) {
        SCOPED_TRACE(c.top ? "top" : "bottom");
        AdsStickyController::Show();
        AdsStickyController::Move(c.top);
        ASSERT_TRUE(PhoneAds::StepUntil(h, [&] { return GameObject::Find("AdBanner") != nullptr; }));
        // Held by reference so that after Hide the test can tell a hidden canvas from a destroyed
        // one: it must still exist and be inactive.
        Ref<GameObject> canvas(GameObject::Find("AdBanner"));
        h.Step();
        GameObject* strip = GameObject::Find("BannerStrip");
        ASSERT_NE(strip, nullptr);
        const Rect r = RectTransform::Of(*strip).worldRect();
        // The screen is 1920 by 1080 with y growing upwards: the middle is x 960, a top banner
        // ends at y 1080 and a bottom one starts at 0.
        EXPECT_NEAR(r.center().x, 960, 1) << "centred";
        if (c.top) EXPECT_NEAR(r.yMax(), 1080, 1);
        else EXPECT_NEAR(r.yMin(), 0, 1);
        AdsStickyController::Hide();
        h.Step();
        ASSERT_TRUE(canvas);
        EXPECT_FALSE(canvas->activeSelf());
    }
}

TEST_F(Ads, ServiceEventsRaisedOnItsThreadAreHandledOnTheMainThread) {
    Harness h;
    auto& sdk = Facade(h);
    PhoneAds ads(FastAds(AdFillMode::Normal));
    h.Step();
    AdMediationService* service = AdsManager::MediationManager();
    ASSERT_NE(service, nullptr);
    const std::thread::id mainThread = std::this_thread::get_id();
    EXPECT_NE(ads.service()->workerThreadId(), mainThread) << "the service really has its own thread";
    std::vector<std::thread::id> seen;
    auto closed = service->onInterstitialClosed;
    // The wrapper notes the thread and then calls the handler it replaced. Without that call the
    // controller would miss the closing and the action given to ShowAd would not run.
    service->onInterstitialClosed = [&seen, closed] {
        seen.push_back(std::this_thread::get_id());
        closed();
    };
    ASSERT_TRUE(ads.WaitReady(h));
    bool done = false;
    std::thread::id callbackThread;
    sdk.ShowAd([&] {
        done = true;
        callbackThread = std::this_thread::get_id();
    });
    ASSERT_TRUE(ads.Close(h, [&] { return done; }));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], mainThread);
    EXPECT_EQ(callbackThread, mainThread);

    // Nothing is delivered outside the main thread's dispatch: a finished load waits for it.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the next load has finished
    EXPECT_FALSE(ads.service()->IsInterstitialReady()) << "not before the main thread dispatches";
    // One frame with no further waiting makes the ad ready, which shows the load was finished and
    // only its delivery was outstanding.
    h.Step();
    EXPECT_TRUE(ads.service()->IsInterstitialReady());
}
