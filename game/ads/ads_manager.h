// game/ads/ads_manager.h — the ad bootstrap: starts the ad mediation service on phones.
// Lives on an object that survives scene loads (one live instance; later ones destroy
// themselves). Before its first frame, on Android (or inside the development editor) and with
// the facade's _enableMobileAds on, it builds the service once per process, sets Enabled and
// hands the service to the banner and interstitial controllers. Every frame it lets the service
// deliver the events its threads raised, so the controllers only ever hear them on the main
// thread. Everywhere else Enabled stays false and no ad shows.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/core.h"
#include "engine/core/scene_instance.h"
#include "game/ads/ad_mediation_service.h"

namespace kelvane {

class AdsManager final : public ostrel::Component {
public:
    static ostrel::SceneInstance<AdsManager> Instance;
    static AdMediationService* MediationManager() { return mediation_.get(); }
    static bool Enabled;

    // Builds the service when the bootstrap starts it; the demonstration service by default.
    static std::function<std::unique_ptr<AdMediationService>()> serviceFactory;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Stops the service and clears the statics of all three controllers (a fresh process, for
    // tests).
    static void ResetStatics();

private:
    static std::unique_ptr<AdMediationService> mediation_;
};

}  // namespace kelvane
