// game/ads/demo_ad_service.cpp — the demonstration service: its worker, interstitial and banner.
#include "game/ads/demo_ad_service.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/theme.h"
#include "engine/ui/ui_factory.h"

namespace kelvane {

using namespace ostrel;

namespace {

// Above every game canvas, as a service's own full-screen activity would be.
constexpr int kInterstitialSortOrder = 30000;
// Lower than the interstitial's order, so a visible banner is covered by the full-screen ad.
constexpr int kBannerSortOrder = 29000;

const char* const kCreatives[] = {
    "Demonstration ad: nothing is sold here",
    "Your advertisement could stand here",
    "A test creative from the local ad service",
};
// Derived from the array, so the modulo indexing below follows when lines are added or removed.
constexpr int kCreativeCount = int(sizeof(kCreatives) / sizeof(kCreatives[0]));

// Both anchors sit on one point, so size is the rectangle's own size whatever its parent measures.
// With anchor and pivot {1, 1} and pos {-40, -40}, the top right corner lies 40 units in from the
// parent's.
RectTransform& Place(GameObject& go, Vec2 anchor, Vec2 pivot, Vec2 pos, Vec2 size) {
    auto& r = RectTransform::Of(go);
    r.anchorMin = r.anchorMax = anchor;
    r.pivot = pivot;
    r.anchoredPosition = pos;
    r.sizeDelta = size;
    return r;
}

}  // namespace

// Matches exact lower-case names; anything else, the empty string included, gives nullopt and
// leaves the fallback to the caller.
std::optional<AdFillMode> ParseAdFillMode(std::string_view name) {
    if (name == "normal") return AdFillMode::Normal;
    if (name == "fail") return AdFillMode::Fail;
    if (name == "slow") return AdFillMode::Slow;
    if (name == "none") return AdFillMode::None;
    return std::nullopt;
}

// One shared, mutable object. Edit it before the service is built: the constructor takes its
// settings by value, so later edits do not reach a running service.
DemoAdSettings& DemoAdService::DefaultSettings() {
    static DemoAdSettings settings;
    return settings;
}

// ---------------------------------------------------------------- the interstitial panel

// The full-screen ad: counts down in real time (the game may be paused under it) and offers
// its close button once the close delay has passed.
class DemoInterstitialPanel final : public Component {
public:
    DemoAdService* service = nullptr;
    Text* countdown = nullptr;
    GameObject* closeButton = nullptr;
    float elapsed = 0;

    // CloseInterstitial asks this too, so a close attempted before the delay is over is refused
    // even if it does not come from the button.
    bool closable() const { return service && elapsed >= service->settings().closeDelay; }

    void Update() override {
        if (!service) return;
        elapsed += Time::unscaledDeltaTime();
        // Rounded up, so 4.2 seconds left reads "Close in 5" and 0.3 reads "Close in 1". The text
        // empties at the moment closable() turns true.
        const float left = service->settings().closeDelay - elapsed;
        if (countdown) countdown->text = left > 0 ? "Close in " + std::to_string(int(std::ceil(left))) : "";
        if (closeButton && closable() && !closeButton->activeSelf()) closeButton->SetActive(true);
    }
};

// ---------------------------------------------------------------- the banner

class DemoAdService::Banner final : public AdBannerView {
public:
    explicit Banner(DemoAdService& service) : service_(service) { Load(); }
    ~Banner() override {
        if (canvas_) Destroy(canvas_.get());
    }

    void SetActive(bool active) override {
        active_ = active;
        Refresh();
    }
    void SetPosition(BannerPosition position) override {
        position_ = position;
        Refresh();
    }

    // Main thread: a creative arrived (or failed to).
    void Loaded(int creative) {
        creative_ = creative;
        loaded_ = true;
        Refresh();
        // The next fetch is scheduled only after this one has arrived, and a failed fetch
        // reschedules itself, so a banner has one fetch under way at a time.
        service_.Schedule(service_.settings_.bannerRefresh, [this] { FetchCreative(); });
    }
    void Load() {
        service_.Schedule(service_.LoadDelay(), [this] { FetchCreative(); });
    }

private:
    // Worker: "downloads" the next creative.
    void FetchCreative() {
        const AdFillMode fill = service_.settings_.fill;
        if (fill == AdFillMode::None || fill == AdFillMode::Fail) {
            // The banner keeps trying on its own schedule; it stays empty meanwhile.
            service_.Schedule(service_.settings_.retryDelay, [this] { FetchCreative(); });
            return;
        }
        // Cycles 0, 1, 2, 0 and so on. The counter is touched on the worker alone and needs no
        // lock.
        const int next = (nextCreative_++) % kCreativeCount;
        // Loaded changes UI objects, so it has to reach the main thread through the event queue.
        service_.Post([this, next] { Loaded(next); });
    }

    // Called from the first Refresh that has something to show, so a banner that is never shown
    // creates no canvas. The text stays empty here; Refresh fills it.
    void Build() {
        const Theme& theme = Theme::current();
        GameObject& canvas = UIFactory::CreateCanvas("AdBanner", kBannerSortOrder);
        DontDestroyOnLoad(&canvas);
        canvas_ = &canvas;
        Image& strip = UIFactory::CreateImage(&canvas.transform(), "BannerStrip", {0.93f, 0.92f, 0.88f, 1});
        strip_ = &strip.gameObject();
        Image& tag = UIFactory::CreateImage(&strip.transform(), "AdTag", {0.95f, 0.75f, 0.1f, 1});
        Place(tag.gameObject(), {0, 1}, {0, 1}, {6, -6}, {44, 26});
        tag.raycastTarget = false;
        Text& tagText = UIFactory::CreateText(&tag.transform(), "Label", "Ad", 18, TextAnchor::MiddleCenter);
        RectTransform::Of(tagText.gameObject()).Stretch();
        tagText.color = {0.1f, 0.1f, 0.1f, 1};
        Text& line = UIFactory::CreateText(&strip.transform(), "Creative", "", 30, TextAnchor::MiddleCenter);
        RectTransform::Of(line.gameObject()).Stretch(8);
        line.color = {0.12f, 0.12f, 0.14f, 1};
        line.raycastTarget = false;
        (void)theme;
        line_ = &line;
    }

    void Refresh() {
        // Needs both: a banner activated before its first creative stays hidden until Loaded calls
        // Refresh again.
        const bool visible = active_ && loaded_;
        if (!visible) {
            if (canvas_) canvas_->SetActive(false);
            return;
        }
        if (!canvas_) Build();
        canvas_->SetActive(true);
        // Anchor and pivot take the same height, 1 or 0, so the strip lies flush with the chosen
        // screen edge at offset zero.
        const bool top = position_ == BannerPosition::TopCenter;
        // The standard phone banner: 320 x 50 points, which is about a quarter of a landscape
        // phone's height wide at 1080 lines.
        Place(*strip_, {0.5f, top ? 1.0f : 0.0f}, {0.5f, top ? 1.0f : 0.0f}, {0, 0}, {832, 130});
        if (line_) line_->text = kCreatives[creative_ % kCreativeCount];
    }

    DemoAdService& service_;
    bool active_ = false;
    bool loaded_ = false;
    BannerPosition position_ = BannerPosition::BottomCenter;
    int creative_ = 0;
    int nextCreative_ = 0;  // worker side
    Ref<GameObject> canvas_;
    GameObject* strip_ = nullptr;
    Text* line_ = nullptr;
};

// ---------------------------------------------------------------- the service

DemoAdService::DemoAdService(DemoAdSettings settings) : settings_(settings) {
    // Started in the constructor's body, when every member the loop uses has been initialised.
    worker_ = std::thread([this] { WorkerLoop(); });
    // The service loads interstitials by itself once it has started.
    RequestInterstitial();
}

DemoAdService::~DemoAdService() {
    {
        // Set under the mutex so the worker cannot test the flag, miss the notification and then
        // sleep for good.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // Joined without holding the mutex, which the worker needs in order to leave its loop. A task
    // already running finishes first.
    if (worker_.joinable()) worker_.join();
    // Must follow the join: worker tasks hold a plain pointer to the banner.
    banner_.reset();
    if (panel_) Destroy(panel_.get());
}

// Only Slow stretches the delay; the other modes differ in what happens once it has passed.
float DemoAdService::LoadDelay() const {
    return settings_.fill == AdFillMode::Slow ? settings_.slowLoadDelay : settings_.loadDelay;
}

void DemoAdService::Schedule(float delaySeconds, std::function<void()> task) {
    // A negative delay counts as zero, so -2 makes the task due at once.
    const auto due = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(std::max(0.0f, delaySeconds)));
    {
        std::lock_guard lock(mutex_);
        // Tasks offered during shutdown are dropped, which also ends the chains that reschedule
        // themselves.
        if (stopping_) return;
        tasks_.push_back({due, std::move(task)});
    }
    // The worker may be sleeping towards a later task: if it waits for one due in 30 seconds and
    // this one is due in 1, it has to wake and choose again.
    wake_.notify_all();
}

// Needs no wake-up, since DispatchEvents collects the queue when it is called.
void DemoAdService::Post(std::function<void()> event) {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
}

void DemoAdService::WorkerLoop() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (tasks_.empty()) {
            wake_.wait(lock);
            continue;
        }
        // The list is kept unsorted and searched each round; among equal due times the first in
        // the list wins.
        auto next = std::min_element(tasks_.begin(), tasks_.end(),
                                     [](const Timed& a, const Timed& b) { return a.due < b.due; });
        if (next->due > Clock::now()) {
            wake_.wait_until(lock, next->due);
            continue;
        }
        // Taken out of the list before the lock is released, because the task itself may add to
        // the list through Schedule. Running it with the mutex held would block on Schedule and
        // Post, which lock it too.
        std::function<void()> task = std::move(next->task);
        tasks_.erase(next);
        lock.unlock();
        task();
        lock.lock();
    }
}

void DemoAdService::DispatchEvents() {
    std::deque<std::function<void()>> events;
    {
        std::lock_guard lock(mutex_);
        // The swap lets listeners run without the lock, so they may call Schedule or Post. Events
        // posted meanwhile wait for the next call, which keeps one dispatch finite.
        events.swap(events_);
    }
    for (auto& e : events) e();
}

std::string DemoAdService::ErrorMessage(int errorCode) const {
    switch (errorCode) {
    case kAdErrorInternal: return "Internal error";
    case kAdErrorInvalidRequest: return "Invalid request";
    case kAdErrorNetwork: return "Network error";
    case kAdErrorNoFill: return "No fill";
    }
    // Keeps the number visible for codes not listed, for example "Unknown error 42".
    return "Unknown error " + std::to_string(errorCode);
}

// Main thread: starts loading the next interstitial unless one is loaded or on its way.
void DemoAdService::RequestInterstitial() {
    // Both flags are changed on the main thread alone, in calls and posted events, so they need no
    // lock.
    if (interstitialReady_ || interstitialLoading_) return;
    interstitialLoading_ = true;
    Schedule(LoadDelay(), [this] {
        // Runs on the worker, so it only reads settings and posts. Fail is not handled here: in
        // that mode the ad loads normally and the failure comes when it is shown.
        if (settings_.fill == AdFillMode::None) {
            Post([this] {
                interstitialLoading_ = false;
                if (onInterstitialFailedToLoad) onInterstitialFailedToLoad(kAdErrorNoFill);
                // Automatic loading tries again later.
                interstitialLoading_ = true;
                // With the loading flag set again, a request made during the wait returns early
                // instead of starting a second retry chain. The retry goes through Post because
                // RequestInterstitial belongs to the main thread.
                Schedule(settings_.retryDelay, [this] {
                    Post([this] {
                        interstitialLoading_ = false;
                        RequestInterstitial();
                    });
                });
            });
            return;
        }
        Post([this] {
            interstitialLoading_ = false;
            interstitialReady_ = true;
        });
    });
}

void DemoAdService::ShowInterstitial() {
    // Raises no event when it declines, so callers check IsInterstitialReady() first.
    if (!interstitialReady_ || panel_) return;
    // A loaded ad is used up by one attempt, failed or not; the next load starts when that
    // attempt's end is dispatched.
    interstitialReady_ = false;
    if (settings_.fill == AdFillMode::Fail) {
        // The ad was fetched but cannot be put on screen; the report comes from the worker.
        Schedule(0, [this] {
            Post([this] {
                if (onInterstitialFailedToShow)
                    onInterstitialFailedToShow("the ad could not be presented (demo failure)");
                RequestInterstitial();
            });
        });
        return;
    }
    BuildInterstitialPanel();
}

void DemoAdService::BuildInterstitialPanel() {
    const Theme& theme = Theme::current();
    GameObject& canvas = UIFactory::CreateCanvas("AdInterstitial", kInterstitialSortOrder);
    // A scene load under the ad must not remove the panel, or its close button and the closed
    // event would go with it.
    DontDestroyOnLoad(&canvas);
    panel_ = &canvas;
    Image& back = UIFactory::CreateImage(&canvas.transform(), "Backdrop", {0.06f, 0.07f, 0.09f, 1});
    RectTransform::Of(back.gameObject()).Stretch();  // takes every touch meant for the game

    Image& card = UIFactory::CreateImage(&back.transform(), "Card", {0.16f, 0.2f, 0.27f, 1});
    Place(card.gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -20}, {1100, 560});
    card.raycastTarget = false;
    Text& title = UIFactory::CreateText(&back.transform(), "Title", "Advertisement", 64, TextAnchor::MiddleCenter);
    Place(title.gameObject(), {0.5f, 1}, {0.5f, 1}, {0, -70}, {1200, 100});
    title.color = theme.textColor;
    title.raycastTarget = false;
    Text& body = UIFactory::CreateText(&card.transform(), "Creative", kCreatives[creative_ % kCreativeCount], 44,
                                       TextAnchor::MiddleCenter);
    RectTransform::Of(body.gameObject()).Stretch(40);
    body.wordWrap = true;
    body.color = {0.92f, 0.93f, 0.95f, 1};
    body.raycastTarget = false;
    ++creative_;

    // Shares the top right corner with the close button: the button stays hidden while this shows
    // text and appears when the text empties.
    Text& countdown = UIFactory::CreateText(&back.transform(), "Countdown", "", 34, TextAnchor::MiddleRight);
    Place(countdown.gameObject(), {1, 1}, {1, 1}, {-50, -40}, {400, 60});
    countdown.color = {0.8f, 0.8f, 0.82f, 1};
    countdown.raycastTarget = false;

    Button& close = UIFactory::CreateButton(&back.transform(), "CloseButton", "X");
    Place(close.gameObject(), {1, 1}, {1, 1}, {-40, -40}, {90, 90});
    close.onClick.AddListener([this] { CloseInterstitial(); });
    close.gameObject().SetActive(false);

    // The component does nothing until service is set. Its other two pointers refer to objects
    // under the same canvas, so they share its lifetime.
    auto& panel = canvas.AddComponent<DemoInterstitialPanel>();
    panel.service = this;
    panel.countdown = &countdown;
    panel.closeButton = &close.gameObject();
}

// Returns false and changes nothing when no panel is up or the close delay is still running.
bool DemoAdService::CloseInterstitial() {
    if (!panel_) return false;
    auto* panel = panel_->GetComponent<DemoInterstitialPanel>();
    if (!panel || !panel->closable()) return false;
    Destroy(panel_.get());
    // Emptied at once, so a second close in the same frame finds no panel and cannot report the
    // dismissal twice.
    panel_ = nullptr;
    // The dismissal is reported like every other event: from the service, a frame later.
    Schedule(0, [this] {
        Post([this] {
            if (onInterstitialClosed) onInterstitialClosed();
            RequestInterstitial();
        });
    });
    return true;
}

AdBannerView* DemoAdService::GetStandardBannerView() {
    // Created on first use, which also starts its loading; later calls return the same view, still
    // owned by the service.
    if (!banner_) banner_ = std::make_unique<Banner>(*this);
    return banner_.get();
}

}  // namespace kelvane
