// game/persistence/brevolt_games_sdk.h — the facade between the game and its platform.
// One facade lives for the whole process (the first instance survives scene loads; later ones
// destroy themselves). One second after it is first enabled it fixes the platform kind and the
// automatic language and loads the saved record. It gates interstitial ads (61 s apart, all
// playing sources paused while one shows), forwards cloud saves and leaderboard scores (this
// build has no platform behind them, so they only log), and keeps the registry of localised
// texts and materials for RefreshLang. Platform entry points are exposed for SendMessage by
// name: "DataLoaded", "DataSaved", "DevLinkLoaded", "PromoActive", "AdShown".
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/core/scene_instance.h"
#include "engine/platform/application.h"
#include "game/persistence/translatable.h"

namespace ostrel {
class AudioSource;
}

namespace kelvane {

class BrevoltGamesSDK : public ostrel::Component {
public:
    BrevoltGamesSDK();

    // --- static facts, set only by the facade ---
    static ostrel::SceneInstance<BrevoltGamesSDK> Instance;
    static bool IsInit;
    static int AutoLangId;
    static bool IsAuth;
    static bool IsMobile;
    static std::string DevLink;  // empty = absent
    static bool IsPromoActive;

    // --- fields ---
    // Localised texts and materials (each kind refreshed in registration order).
    std::vector<ostrel::Ref<Translatable>> translateQueue;
    std::vector<ostrel::Ref<Translatable>> translateQueueMat;
    std::vector<ostrel::Ref<ostrel::AudioSource>> pausedSources;
    std::function<void()> adCallback;
    float prevAdShowTime = 0.0f;
    bool _enableMobileAds = true;
    bool _mobileDebug = false;
    std::vector<ostrel::SystemLanguage> rusSysLangs{ostrel::SystemLanguage::Russian, ostrel::SystemLanguage::Ukrainian,
                                                    ostrel::SystemLanguage::Belarusian};
    std::vector<ostrel::SystemLanguage> espSysLangs{ostrel::SystemLanguage::Spanish};
    std::vector<ostrel::SystemLanguage> porSysLangs{ostrel::SystemLanguage::Portuguese};

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    void AddToTranslateQueue(Translatable* sender);
    void RemoveFromTranslateQueue(Translatable* sender);
    void AddToTranslateMatQueue(Translatable* sender);
    void RemoveFromTranslateMatQueue(Translatable* sender);
    // Re-translates every registered text, then every registered material, in list order.
    void RefreshLang();

    // Shows an interstitial (when 61 s of game time passed since the last request) through the
    // live AdsInterstitialController, then runs `callback`; a skipped request runs it at once,
    // and with no controller live the ad counts as shown at once.
    void ShowAd(std::function<void()> callback);
    // The live interstitial controller's ShowInterstitial(closedAction), set by the ad
    // controller while it lives; empty without one, and then an ad counts as shown at once.
    static std::function<void(std::function<void()> closedAction)> showInterstitial;
    void AdShown();

    // Statics that forward to the live facade (no facade: no cloud, nothing logged).
    static void SaveData(const std::string& str);
    static bool LoadData();
    void SaveToLeaderboard(int score);
    // The menu's first-time path calls it once the record has loaded: where a platform layer
    // would be told that the game is ready. This build has no platform behind the facade.
    void GameInitialized() {}

    // Platform layer entry points.
    void DataLoaded(const std::string& data);
    void DataSaved();
    void DevLinkLoaded(const std::string& link);
    void PromoActive();

    // The three-letter code the facade logs for a language id ("rus", "eng", "esp", "por").
    static const char* LangCode(int langId);
    // The automatic language for a system language, by the facade's lists.
    int AutoLangFor(ostrel::SystemLanguage lang) const;
    // Clears the statics (a fresh process, for tests).
    static void ResetStatics();

private:
    ostrel::Routine StartupRoutine();
    void CloudSave(const std::string& str);
    bool startupStarted_ = false;
};

}  // namespace kelvane
