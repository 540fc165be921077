// game/ads/ads_interstitial_controller.cpp
#include "game/ads/ads_interstitial_controller.h"

#include "game/ads/ad_mediation_service.h"
#include "game/ads/ads_manager.h"
#include "game/persistence/brevolt_games_sdk.h"

namespace kelvane {

using namespace ostrel;

// Holds the continuation of an interstitial request and runs it when the request ends. A request
// arrives through the SDK hook installed in Awake and goes to the mediation service if an ad is
// ready there; its end comes back through the listeners set in Ready, as AdClosed or
// AdFailedToShow. Without a ready ad the continuation runs inside ShowInterstitial itself.
SceneInstance<AdsInterstitialController> AdsInterstitialController::Instance;

void AdsInterstitialController::Awake() {
    if (!Instance.KeepFirst(this)) return;
    DontDestroyOnLoad(&gameObject());
    // The facade's ad gate shows its interstitials through the live controller.
    BrevoltGamesSDK::showInterstitial = [](std::function<void()> closed) {
        // Looks the controller up at call time. With none live the callback still runs, so the
        // caller moves on.
        if (AdsInterstitialController* c = Instance.get()) c->ShowInterstitial(std::move(closed));
        else if (closed) closed();
    };
}

void AdsInterstitialController::OnDestroy() {
    // Tested before Release, while Instance can still tell the live controller from a duplicate,
    // whose destruction must leave the hook in place.
    if (Instance.get() == this) BrevoltGamesSDK::showInterstitial = nullptr;
    Instance.Release(this);
}

void AdsInterstitialController::Ready(AdMediationService& manager) {
    // The service outlives every controller (it is never stopped), so plain Refs suffice.
    Ref<AdsInterstitialController> self(this);
    manager.onInterstitialFailedToLoad = [self](int code) {
        if (self) self->AdFailedToLoad(code);
    };
    manager.onInterstitialFailedToShow = [self](const std::string& error) {
        if (self) self->AdFailedToShow(error);
    };
    manager.onInterstitialClosed = [self] {
        if (self) self->AdClosed();
    };
}

void AdsInterstitialController::ShowInterstitial(std::function<void()> callback) {
    // Stored before the service is called, so an end reported from inside that call would still
    // find it.
    closedCallback = std::move(callback);
    AdMediationService* service = AdsManager::MediationManager();
    if (AdsManager::Enabled && service && service->IsInterstitialReady()) {
        service->ShowInterstitial();
        return;  // ends in AdClosed or AdFailedToShow
    }
    // The member is emptied before the callback runs, so a callback that requests another ad does
    // not have its new callback wiped out afterwards.
    auto run = std::move(closedCallback);
    closedCallback = nullptr;
    if (run) run();
}

// Leaves closedCallback alone: a request reaches the service only with an ad already loaded, so no
// caller is waiting on a load.
void AdsInterstitialController::AdFailedToLoad(int errorCode) {
    AdMediationService* service = AdsManager::MediationManager();
    Debug::Log("Interstitial failed to load an ad with error: " +
               (service ? service->ErrorMessage(errorCode) : std::to_string(errorCode)));
}

void AdsInterstitialController::AdFailedToShow(const std::string& error) {
    Debug::LogError("Interstitial ad failed to open full screen content: " + error);
    if (closedCallback) {
        auto run = std::move(closedCallback);
        closedCallback = nullptr;
        run();
    }
}

void AdsInterstitialController::AdClosed() {
    Debug::Log("Interstitial ad full screen content closed");
    auto run = std::move(closedCallback);
    closedCallback = nullptr;
    if (run) run();
}

}  // namespace kelvane
