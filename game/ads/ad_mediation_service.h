// game/ads/ad_mediation_service.h — what the ad controllers need of an ad mediation service.
// The controllers only ever talk to this interface: a real phone service and the demonstration
// service of this build (demo_ad_service.h) both fit. Events are raised by the service's own
// threads but handed to their listeners only inside DispatchEvents(), which the ad bootstrap
// calls once per frame on the main thread, so listeners never run anywhere else.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace kelvane {

enum class BannerPosition { TopCenter, BottomCenter };

// A banner slot: it loads and refreshes its ads by itself once obtained.
class AdBannerView {
public:
    virtual ~AdBannerView() = default;
    virtual void SetActive(bool active) = 0;
    virtual void SetPosition(BannerPosition position) = 0;
};

class AdMediationService {
public:
    virtual ~AdMediationService() = default;

    // Interstitial events (listeners run on the main thread, inside DispatchEvents).
    std::function<void(int errorCode)> onInterstitialFailedToLoad;
    std::function<void(const std::string& error)> onInterstitialFailedToShow;
    std::function<void()> onInterstitialClosed;

    // True only when an interstitial has finished loading; the service loads them by itself.
    virtual bool IsInterstitialReady() const = 0;
    // Shows the ready interstitial full-screen; the request ends with closed or failed-to-show.
    virtual void ShowInterstitial() = 0;
    // The service's message for a load error code.
    virtual std::string ErrorMessage(int errorCode) const = 0;
    // The banner view of the standard banner size (owned by the service).
    virtual AdBannerView* GetStandardBannerView() = 0;

    // Hands every event raised since the last call to its listener, in the order raised.
    // Main thread only.
    virtual void DispatchEvents() = 0;
};

}  // namespace kelvane
