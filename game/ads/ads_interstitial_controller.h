// game/ads/ads_interstitial_controller.h — shows interstitials for the facade's ad gate.
// ShowInterstitial(closedCallback) runs the callback exactly once: when the shown ad has been
// closed or failed to open, or at once when no ad is ready (or ads are disabled), so a caller's
// navigation never waits for an ad to load. Lives across scene loads, one live instance.
#pragma once

#include <functional>
#include <string>

#include "engine/core/core.h"
#include "engine/core/scene_instance.h"

namespace kelvane {

class AdMediationService;

class AdsInterstitialController final : public ostrel::Component {
public:
    static ostrel::SceneInstance<AdsInterstitialController> Instance;

    void Awake() override;
    void OnDestroy() override;

    // Subscribes to the service's interstitial events.
    void Ready(AdMediationService& manager);
    void ShowInterstitial(std::function<void()> closedCallback);

    void AdFailedToLoad(int errorCode);
    void AdFailedToShow(const std::string& error);
    void AdClosed();

    bool requestPending() const { return bool(closedCallback); }

private:
    std::function<void()> closedCallback;
};

}  // namespace kelvane
