// tests/game/phone_ads.h — the ad controllers of a phone build, for tests.
// Emulates Android, creates the two controllers and the bootstrap (the facade must be live for
// the bootstrap's start, one frame later) and gives the demonstration service fast timings.
// The service's worker really runs on its own thread, so waits poll in real time.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "engine/platform/application.h"
#include "engine/testing/harness.h"
#include "game/ads/ads_interstitial_controller.h"
#include "game/ads/ads_manager.h"
#include "game/ads/ads_sticky_controller.h"
#include "game/ads/demo_ad_service.h"

namespace kelvane::testing {

inline DemoAdSettings FastAds(AdFillMode fill = AdFillMode::Normal) {
    DemoAdSettings s;
    s.fill = fill;
    s.loadDelay = 0.005f;
    s.slowLoadDelay = 3600.0f;
    s.retryDelay = 3600.0f;
    s.closeDelay = 0.05f;
    s.bannerRefresh = 3600.0f;
    return s;
}

class PhoneAds {
public:
    explicit PhoneAds(DemoAdSettings settings = FastAds()) {
        // Controllers a scene made for the desktop give way to the phone's.
        for (ostrel::Component* c :
             {(ostrel::Component*)AdsManager::Instance.get(), (ostrel::Component*)AdsStickyController::Instance.get(),
              (ostrel::Component*)AdsInterstitialController::Instance.get()})
            if (c) ostrel::Destroy(&c->gameObject());
        AdsManager::ResetStatics();
        ostrel::Application::SetPlatform(ostrel::RuntimePlatform::Android);
        AdsManager::serviceFactory = [settings] { return std::make_unique<DemoAdService>(settings); };
        auto& go = ostrel::GameObject::Create("Ads");
        go.AddComponent<AdsStickyController>();
        go.AddComponent<AdsInterstitialController>();
        go.AddComponent<AdsManager>();
    }
    ~PhoneAds() {
        AdsManager::ResetStatics();
        ostrel::Application::SetPlatform(ostrel::RuntimePlatform::LinuxPlayer);
    }
    DemoAdService* service() const { return static_cast<DemoAdService*>(AdsManager::MediationManager()); }

    // Steps frames (1 ms of real time apart) until `pred` holds; false after about 3 s.
    static bool StepUntil(ostrel::Harness& h, const std::function<bool()>& pred) {
        for (int i = 0; i < 3000; ++i) {
            if (pred()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            h.Step();
        }
        return pred();
    }
    // Starts the bootstrap and waits for the first interstitial to load.
    bool WaitReady(ostrel::Harness& h) const {
        return StepUntil(h, [this] { return service() && service()->IsInterstitialReady(); });
    }
    // Waits out the close delay, closes the ad on screen and steps until `done` holds.
    bool Close(ostrel::Harness& h, const std::function<bool()>& done) const {
        if (!service() || !service()->interstitialOnScreen()) return false;
        if (!h.StepUntil([this] { return service()->CloseInterstitial(); }, 600)) return false;
        return StepUntil(h, done);
    }
};

}  // namespace kelvane::testing
