// game/ads/ads_sticky_controller.h — the sticky banner: the main menu shows it at the bottom,
// the game-over scene at the top. Requests made before the ad bootstrap has started (or with
// ads disabled) are dropped, so the banner stays hidden until the next show request. Lives
// across scene loads, one live instance.
#pragma once

#include "engine/core/core.h"
#include "engine/core/scene_instance.h"

namespace kelvane {

class AdBannerView;
class AdMediationService;

class AdsStickyController final : public ostrel::Component {
public:
    static ostrel::SceneInstance<AdsStickyController> Instance;
    static AdBannerView* AdView;

    void Awake() override;
    void OnDestroy() override;

    // Takes the banner view from the service and gives it the wanted visibility.
    void Ready(AdMediationService& manager);
    void ShowStickyBanner();
    void HideStickyBanner();
    void MoveBanner(bool isTop);

    bool bannerWanted() const { return showBanner; }
    bool isReady() const { return ready; }

    // Calls on whichever controller is live (nothing when none is).
    static void Show();
    static void Hide();
    static void Move(bool isTop);

private:
    void SetBanner(bool visible);
    bool showBanner = false;
    bool ready = false;
};

}  // namespace kelvane
