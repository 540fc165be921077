// game/ads/demo_ad_service.h — the local demonstration ad service of this build.
// It stands where a phone's ad mediation service would: a worker thread plays the network
// (interstitials and banner fills arrive after a load delay, failures with error codes), and
// every result is queued for the main thread, which receives it in DispatchEvents(). The
// interstitial is a full-screen "Advertisement" panel with a countdown and a close button once
// the close delay has passed; the banner is a strip at the top or bottom centre that refreshes
// its demo creative by itself. DemoAdSettings::fill drives the paths of the ad gate:
//   Normal  ads load after loadDelay and show;
//   Fail    ads load but fail to open full screen (failed-to-show; the banner fails to load);
//   Slow    every load takes slowLoadDelay, so early requests find nothing ready;
//   None    no fill: every load fails with the no-fill code.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/core.h"
#include "game/ads/ad_mediation_service.h"

namespace kelvane {

enum class AdFillMode { Normal, Fail, Slow, None };

// "fail" | "slow" | "none" (and "normal"); nullopt for anything else.
std::optional<AdFillMode> ParseAdFillMode(std::string_view name);

struct DemoAdSettings {
    AdFillMode fill = AdFillMode::Normal;
    float loadDelay = 1.5f;       // real seconds for an ad to arrive
    float slowLoadDelay = 45.0f;  // the same with AdFillMode::Slow
    float retryDelay = 10.0f;     // after a failed load
    float closeDelay = 5.0f;      // real seconds before the interstitial can be closed
    float bannerRefresh = 30.0f;  // real seconds between banner creatives
};

// Load error codes of the service.
enum DemoAdError : int { kAdErrorInternal = 0, kAdErrorInvalidRequest = 1, kAdErrorNetwork = 2, kAdErrorNoFill = 3 };

class DemoAdService final : public AdMediationService {
public:
    explicit DemoAdService(DemoAdSettings settings);
    ~DemoAdService() override;

    bool IsInterstitialReady() const override { return interstitialReady_; }
    void ShowInterstitial() override;
    std::string ErrorMessage(int errorCode) const override;
    AdBannerView* GetStandardBannerView() override;
    void DispatchEvents() override;

    // Closes the interstitial on screen as its close button does; false (nothing happens)
    // before the close delay has passed or with no interstitial on screen.
    bool CloseInterstitial();
    bool interstitialOnScreen() const { return bool(panel_); }
    std::thread::id workerThreadId() const { return worker_.get_id(); }
    const DemoAdSettings& settings() const { return settings_; }

    // The settings new services start with (the --ads switch sets the fill mode).
    static DemoAdSettings& DefaultSettings();

private:
    class Banner;
    friend class DemoInterstitialPanel;
    using Clock = std::chrono::steady_clock;

    float LoadDelay() const;
    // Worker side: run `task` on the worker after `delaySeconds`.
    void Schedule(float delaySeconds, std::function<void()> task);
    // Worker side: queue `event` for the main thread.
    void Post(std::function<void()> event);
    void WorkerLoop();
    void RequestInterstitial();
    void BuildInterstitialPanel();

    DemoAdSettings settings_;
    // Main-thread state.
    bool interstitialReady_ = false;
    bool interstitialLoading_ = false;
    int creative_ = 0;
    ostrel::Ref<ostrel::GameObject> panel_;
    std::unique_ptr<Banner> banner_;

    // Shared with the worker.
    struct Timed {
        Clock::time_point due;
        std::function<void()> task;
    };
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<Timed> tasks_;
    std::deque<std::function<void()>> events_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace kelvane
