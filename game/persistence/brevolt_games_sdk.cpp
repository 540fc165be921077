// game/persistence/brevolt_games_sdk.cpp — start-up, ad gate, translator registry, forwarding.
#include "game/persistence/brevolt_games_sdk.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "game/persistence/game_data.h"
#include "game/persistence/menu_notices.h"

namespace kelvane {

using namespace ostrel;

// Runs the game's platform facade: one surviving instance detects language and platform after a
// short delay, keeps the translators to refresh, and gates ads. Static state is shared with the
// rest of the game, and IsInit tells whether start-up has run. Translators enter through the two
// queues and are called back on registration or by RefreshLang. An ad goes from ShowAd to AdShown,
// which resumes the sound and runs the caller's callback.
ostrel::SceneInstance<BrevoltGamesSDK> BrevoltGamesSDK::Instance;
bool BrevoltGamesSDK::IsInit = false;
int BrevoltGamesSDK::AutoLangId = 0;
bool BrevoltGamesSDK::IsAuth = false;
bool BrevoltGamesSDK::IsMobile = false;
std::string BrevoltGamesSDK::DevLink;
bool BrevoltGamesSDK::IsPromoActive = false;
std::function<void(std::function<void()>)> BrevoltGamesSDK::showInterstitial;

void BrevoltGamesSDK::ResetStatics() {
    Instance.Reset();
    IsInit = false;
    AutoLangId = 0;
    IsAuth = false;
    IsMobile = false;
    DevLink.clear();
    IsPromoActive = false;
}

BrevoltGamesSDK::BrevoltGamesSDK() {
    // The entry points are published under these strings, so renaming a method must not change its
    // string.
    Expose("DataLoaded", &BrevoltGamesSDK::DataLoaded);
    Expose("DataSaved", &BrevoltGamesSDK::DataSaved);
    Expose("DevLinkLoaded", &BrevoltGamesSDK::DevLinkLoaded);
    Expose("PromoActive", &BrevoltGamesSDK::PromoActive);
    Expose("AdShown", &BrevoltGamesSDK::AdShown);
}

void BrevoltGamesSDK::Awake() {
    // A second instance stops here, before it is made to survive scene changes.
    if (!Instance.KeepFirst(this)) return;
    DontDestroyOnLoad(&gameObject());
    if (Application::isEditor() && _mobileDebug) IsMobile = true;
}

void BrevoltGamesSDK::OnEnable() {
    // Start-up runs once, and only on the kept instance. In the editor it does not run, so IsInit
    // is not set by it there.
    if (startupStarted_ || Instance.get() != this || Application::isEditor()) return;
    startupStarted_ = true;
    StartRoutine(StartupRoutine());
}

void BrevoltGamesSDK::OnDestroy() { Instance.Release(this); }

const char* BrevoltGamesSDK::LangCode(int langId) {
    switch (langId) {
    case 0: return "rus";
    case 2: return "esp";
    case 3: return "por";
    // English covers id 1 and any id outside the table.
    default: return "eng";
    }
}

int BrevoltGamesSDK::AutoLangFor(SystemLanguage lang) const {
    auto in = [lang](const std::vector<SystemLanguage>& v) { return std::find(v.begin(), v.end(), lang) != v.end(); };
    // The lists are tried in this order, so a language present in two of them takes the earlier
    // id. One found in none gives 1, English.
    if (in(rusSysLangs)) return 0;
    if (in(espSysLangs)) return 2;
    if (in(porSysLangs)) return 3;
    return 1;
}

Routine BrevoltGamesSDK::StartupRoutine() {
    co_await Wait(1.0f);
    Debug::Log("[SDK] Running: Android Build");
    // There is no further wait after this point, so the routine sets language and platform in the
    // same step as IsInit. GameData loads last and finds them ready.
    IsInit = true;
    // A time far in the past lets the first ad through the spacing test in ShowAd.
    prevAdShowTime = -2147483648.0f;
    AutoLangId = AutoLangFor(Application::systemLanguage());
    Debug::Log(std::string("[SDK] Auto Language: ") + LangCode(AutoLangId));
    IsMobile = Application::isMobilePlatform();
    Debug::Log(std::string("[SDK] Platform: ") + (IsMobile ? "mobile" : "desktop"));
    IsAuth = false;
    GameData::LoadData();
}

// ---------------------------------------------------------------- translators

namespace {
void Enqueue(std::vector<Ref<Translatable>>& queue, Translatable* sender) {
    queue.emplace_back(sender);
    // Before start-up the translator is only stored and waits for RefreshLang. The editor is
    // tested separately because StartupRoutine does not run there.
    if (BrevoltGamesSDK::IsInit || Application::isEditor()) sender->Retranslate();
}
void Dequeue(std::vector<Ref<Translatable>>& queue, Translatable* sender) {
    auto it = std::find_if(queue.begin(), queue.end(),
                           [sender](const Ref<Translatable>& r) { return r.get() == sender; });
    // Removing a translator that is not queued does nothing.
    if (it != queue.end()) queue.erase(it);
}
}  // namespace

void BrevoltGamesSDK::AddToTranslateQueue(Translatable* sender) { Enqueue(translateQueue, sender); }
void BrevoltGamesSDK::RemoveFromTranslateQueue(Translatable* sender) { Dequeue(translateQueue, sender); }
void BrevoltGamesSDK::AddToTranslateMatQueue(Translatable* sender) { Enqueue(translateQueueMat, sender); }
void BrevoltGamesSDK::RemoveFromTranslateMatQueue(Translatable* sender) { Dequeue(translateQueueMat, sender); }
void BrevoltGamesSDK::RefreshLang() {
    // Copies: an update may register or remove translators.
    auto texts = translateQueue;
    for (auto& t : texts)
        if (t) t->Retranslate();
    // Copied after the texts have run, so a material translator registered by one of them is
    // included.
    auto mats = translateQueueMat;
    for (auto& m : mats)
        if (m) m->Retranslate();
}

// ---------------------------------------------------------------- ads

void BrevoltGamesSDK::ShowAd(std::function<void()> callback) {
    // The gap must exceed 61 seconds: after an ad at 100, a call at 161 is skipped and one at 162
    // passes. A skipped call still runs its callback, so the caller's flow continues.
    if (!(Time::time() - prevAdShowTime > 61.0f)) {
        Debug::Log("[SDK] Ad skipped (called too early)");
        if (callback) callback();
        return;
    }
    adCallback = std::move(callback);
    pausedSources.clear();
    for (AudioSource* s : FindObjectsOfType<AudioSource>()) {
        // Only sources playing now are remembered, so AdShown does not resume ones that were
        // already paused.
        if (s->isPlaying()) {
            s->Pause();
            pausedSources.emplace_back(s);
        }
    }
    // The spacing counts from the request, not from the ad's end.
    prevAdShowTime = Time::time();
    if (showInterstitial) {
        // The ad may finish after the facade is gone; the reference is then empty and nothing is
        // called.
        Ref<BrevoltGamesSDK> self(this);
        showInterstitial([self] {
            if (self) self->AdShown();
        });
    } else {
        // With no ad presenter set, the sound resumes and the callback runs within this same call.
        AdShown();
    }
}

void BrevoltGamesSDK::AdShown() {
    // The list and the callback are both emptied here, so a repeated call finds nothing left to
    // do.
    auto sources = std::move(pausedSources);
    pausedSources.clear();
    for (auto& s : sources)
        if (s) s->UnPause();
    if (adCallback) {
        auto cb = std::move(adCallback);
        // Cleared before the call, because the callback may start another ad and store a new one.
        adCallback = nullptr;
        cb();
    }
}

// ---------------------------------------------------------------- cloud and leaderboard

void BrevoltGamesSDK::CloudSave(const std::string& str) {
    if (IsInit && IsAuth) Debug::Log("[SDK] Cloud save: " + str + "...");
    else Debug::Log("[SDK] Cloud save failed");
}
void BrevoltGamesSDK::SaveData(const std::string& str) {
    // Without a live facade the string is dropped silently.
    if (BrevoltGamesSDK* sdk = Instance.get()) sdk->CloudSave(str);
}
bool BrevoltGamesSDK::LoadData() { return false; }

void BrevoltGamesSDK::SaveToLeaderboard(int score) {
    if (Application::isEditor() || !IsInit || !IsAuth) Debug::Log("[SDK] Leaderboard save failed");
    else Debug::Log("[SDK] Saved to leaderboard: " + std::to_string(score));
}

// ---------------------------------------------------------------- platform entry points

void BrevoltGamesSDK::DataLoaded(const std::string& data) {
    Debug::Log("[SDK] Loaded from cloud: " + data);
    GameData::CloudDataLoaded(data);
}
void BrevoltGamesSDK::DataSaved() { Debug::Log("[SDK] Cloud save success"); }
void BrevoltGamesSDK::DevLinkLoaded(const std::string& link) {
    // Stored before the notice goes out, so a receiver can already read the link; PromoActive sets
    // its flag first for the same reason.
    DevLink = link;
    Debug::Log("[SDK] Dev Link: " + link);
    menu_notices::Send("DevLinkLoaded");
}
void BrevoltGamesSDK::PromoActive() {
    IsPromoActive = true;
    Debug::Log("[SDK] Promo active");
    menu_notices::Send("PromoIsActive");
}

}  // namespace kelvane
