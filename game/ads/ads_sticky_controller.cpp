// game/ads/ads_sticky_controller.cpp
#include "game/ads/ads_sticky_controller.h"

#include "game/ads/ad_mediation_service.h"
#include "game/ads/ads_manager.h"

namespace kelvane {

using namespace ostrel;

// Relays show, hide and move requests to the service's banner view. The static calls find the live
// controller, and its methods pass a request on once Ready has supplied the view and ads are
// enabled. The visibility wish is kept here, while the position is left to the view.
SceneInstance<AdsStickyController> AdsStickyController::Instance;
AdBannerView* AdsStickyController::AdView = nullptr;

void AdsStickyController::Awake() {
    if (!Instance.KeepFirst(this)) return;
    DontDestroyOnLoad(&gameObject());
}

void AdsStickyController::OnDestroy() {
    // Drops the pointer without deleting the view, which belongs to the service.
    if (Instance.get() == this) AdView = nullptr;
    Instance.Release(this);
}

void AdsStickyController::Ready(AdMediationService& manager) {
    AdView = manager.GetStandardBannerView();
    if (AdView) AdView->SetActive(showBanner);
    // Set even when the service has no view; SetBanner then still records the wish, while
    // MoveBanner does nothing.
    ready = true;
}

void AdsStickyController::SetBanner(bool visible) {
    // Returns before showBanner changes, so bannerWanted() does not report a dropped request.
    if (!AdsManager::Enabled || !ready) return;
    showBanner = visible;
    if (AdView) AdView->SetActive(visible);
}

void AdsStickyController::ShowStickyBanner() { SetBanner(true); }
void AdsStickyController::HideStickyBanner() { SetBanner(false); }

void AdsStickyController::MoveBanner(bool isTop) {
    if (!AdsManager::Enabled || !ready || !AdView) return;
    AdView->SetPosition(isTop ? BannerPosition::TopCenter : BannerPosition::BottomCenter);
}

void AdsStickyController::Show() {
    if (AdsStickyController* c = Instance.get()) c->ShowStickyBanner();
}
void AdsStickyController::Hide() {
    if (AdsStickyController* c = Instance.get()) c->HideStickyBanner();
}
void AdsStickyController::Move(bool isTop) {
    if (AdsStickyController* c = Instance.get()) c->MoveBanner(isTop);
}

}  // namespace kelvane
