// game/ads/ads_manager.cpp
#include "game/ads/ads_manager.h"

#include "engine/platform/application.h"
#include "game/ads/ads_interstitial_controller.h"
#include "game/ads/ads_sticky_controller.h"
#include "game/ads/demo_ad_service.h"
#include "game/persistence/brevolt_games_sdk.h"

namespace kelvane {

using namespace ostrel;

// Owns the mediation service and drives it from the main thread. Start passes its platform and
// settings checks once, creates the service and gives it to the controllers; from then on Update
// pumps its events. The service is static, so it outlives the component that created it and goes
// away in ResetStatics.
SceneInstance<AdsManager> AdsManager::Instance;
bool AdsManager::Enabled = false;
std::unique_ptr<AdMediationService> AdsManager::mediation_;
std::function<std::unique_ptr<AdMediationService>()> AdsManager::serviceFactory;

void AdsManager::ResetStatics() {
    Instance.Reset();
    Enabled = false;
    AdsStickyController::Instance.Reset();
    // Cleared before mediation_ is reset, so no static still points at a view whose owner is gone.
    AdsStickyController::AdView = nullptr;  // owned by the service
    AdsInterstitialController::Instance.Reset();
    mediation_.reset();
    serviceFactory = nullptr;
}

void AdsManager::Awake() {
    if (!Instance.KeepFirst(this)) return;
    DontDestroyOnLoad(&gameObject());
}

void AdsManager::Start() {
    // Enabled doubles as the "already started" mark, so a later live instance does not hand out
    // the service again.
    if (Instance.get() != this || Enabled) return;
    if (Application::platform() != RuntimePlatform::Android && !Application::isEditor()) return;
    BrevoltGamesSDK* sdk = BrevoltGamesSDK::Instance.get();
    if (!sdk || !sdk->_enableMobileAds) return;
    Enabled = true;
    if (!mediation_)
        mediation_ = serviceFactory ? serviceFactory()
                                    : std::make_unique<DemoAdService>(DemoAdService::DefaultSettings());
    // The controllers must have registered in their Awake by now; one that is not live is skipped.
    if (AdsStickyController* banner = AdsStickyController::Instance.get()) banner->Ready(*mediation_);
    if (AdsInterstitialController* inter = AdsInterstitialController::Instance.get()) inter->Ready(*mediation_);
}

void AdsManager::Update() {
    if (Instance.get() == this && mediation_) mediation_->DispatchEvents();
}

void AdsManager::OnDestroy() { Instance.Release(this); }

}  // namespace kelvane
