/*
 * Runs ad requests against a clock of its own: loads and banners decide their outcome at once and
 * post the answer with a delay, shows open the card or post a failure, and advance later delivers
 * what has come due. A delivered Ready sets loaded_, a show uses it up, and closing the card
 * queues Closed. Handlers run from deliver alone, so a caller sees no result until a later
 * advance. Log, input and drawing go through the attached world; without one the clock, queue and
 * card timers still run, but nothing is drawn or logged.
 */
#include "platform/sdk/AdNetwork.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "platform/core/World.h"
#include "platform/input/Device.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/UiSystem.h"

namespace rf {

namespace {

constexpr float kPointsPerInch = 160.0f;
const Color kCardFill{0.06f, 0.07f, 0.10f, 0.97f};
const Color kCardPanel{0.16f, 0.22f, 0.34f, 1.0f};
const Color kCloseFill{0.85f, 0.85f, 0.85f, 1.0f};
const Color kDark{0.05f, 0.05f, 0.05f, 1.0f};
const Color kBannerFill{0.93f, 0.93f, 0.88f, 1.0f};

}  // namespace

// Count is a bound, not an event, so it leaves the switch and gets "?" like a value outside the
// enum. With no default label, a compiler that checks enum switches can point out an event added
// without a name.
const char* interstitialEventName(InterstitialEvent event) {
    switch (event) {
        case InterstitialEvent::Ready:
            return "ready";
        case InterstitialEvent::LoadFailed:
            return "load failed";
        case InterstitialEvent::ShowSucceeded:
            return "show succeeded";
        case InterstitialEvent::ShowFailed:
            return "show failed";
        case InterstitialEvent::Clicked:
            return "clicked";
        case InterstitialEvent::Opened:
            return "opened";
        case InterstitialEvent::Closed:
            return "closed";
        case InterstitialEvent::Rewarded:
            return "rewarded";
        case InterstitialEvent::Count:
            break;
    }
    return "?";
}

AdNetwork& AdNetwork::shared() {
    static AdNetwork network;
    return network;
}

void AdNetwork::attach(World* world) {
    world_ = world;
}

void AdNetwork::detach(World& world) {
    if (world_ == &world) world_ = nullptr;
}

void AdNetwork::reset(uint64_t seed) {
    // Assigning a default network wipes world_ too, so it is kept aside and put back.
    World* world = world_;
    *this = AdNetwork();
    world_ = world;
    random_.seed(seed);
    // The layers belong to the UI, not to this object, so the assignment leaves them on screen.
    // They can be cleared only after world_ is back, as clearLayer does nothing without it.
    clearLayer(kCardLayer);
    clearLayer(kBannerLayer);
}

Log* AdNetwork::log() const {
    return world_ ? &world_->log() : nullptr;
}

void AdNetwork::info(const std::string& text) const {
    if (world_) world_->log().info("ads: " + text);
}

void AdNetwork::failNextLoad(AdError error) {
    // Failures pile up and are used one per load, oldest first. A load before initialise fails on
    // its own account and leaves them waiting.
    loadFailures_.push_back(std::move(error));
}

void AdNetwork::failNextShow(AdError error) {
    showFailures_.push_back(std::move(error));
}

// --- queue -----------------------------------------------------------------------------------

void AdNetwork::post(double delay, Queued item) {
    // A full queue refuses the new answer and keeps those already promised.
    if (queue_.size() >= kMaxQueued) {
        if (world_)
            world_->log().warning("ads: more than " + std::to_string(kMaxQueued) +
                                  " answers waiting; one dropped");
        return;
    }
    // A negative delay counts as due now, so nothing is dated before the present.
    item.due = now_ + std::max(0.0, delay);
    item.order = order_++;
    // Keeps the queue sorted by due time, which advance relies on when it takes items from the
    // front. upper_bound places an item behind those with the same time: with 1.0, 1.5 and 1.5
    // waiting, another 1.5 goes last, so equal times are delivered in the order posted.
    auto at = std::upper_bound(queue_.begin(), queue_.end(), item,
                               [](const Queued& a, const Queued& b) { return a.due < b.due; });
    queue_.insert(at, std::move(item));
}

void AdNetwork::postEvent(double delay, InterstitialEvent event, const AdError* error) {
    Queued item{};
    item.kind = Queued::Kind::Interstitial;
    item.event = event;
    // The error is copied into the item, because callers pass the address of a local that is gone
    // before delivery.
    if (error) {
        item.error = *error;
        item.hasError = true;
    }
    post(delay, item);
    if (settings_.duplicateEvents) {
        item.copy = true;
        // The copy gets its own due time: with a duplicateDelay of 0.25, a draw of 0.4 puts it 0.1
        // s after the first.
        post(delay + random_.value() * settings_.duplicateDelay, std::move(item));
    }
}

double AdNetwork::latency() {
    // Swapped or negative bounds still give a valid range: 0.8 and 0.2 become low 0.2 and high
    // 0.8, and a draw of 0.5 then gives 0.5 s. One number is drawn even when both bounds are
    // equal, so changing the range doesn't shift later draws of a seeded run.
    const double low = std::max(0.0, std::min(settings_.minLatency, settings_.maxLatency));
    const double high = std::max(low, std::max(settings_.minLatency, settings_.maxLatency));
    return low + (high - low) * static_cast<double>(random_.value());
}

bool AdNetwork::chance(float rate) {
    // The sure cases return without drawing a number, so moving a rate off 0 or 1 changes the
    // random sequence that follows. The negated test also sends NaN to false.
    if (rate >= 1.0f) return true;
    if (!(rate > 0.0f)) return false;
    return random_.value() < rate;
}

// --- operations ------------------------------------------------------------------------------

void AdNetwork::initialise(std::string_view appKey) {
    if (initialised_) {
        info("initialise again: nothing to do (application key " + appKey_ + ")");
        return;
    }
    if (appKey.empty()) {
        if (world_) world_->log().warning("ads: initialise without an application key: ads off");
        return;
    }
    initialised_ = true;
    appKey_ = appKey;
    info("initialised with application key " + appKey_);
}

void AdNetwork::subscribe(InterstitialEvent event, Handler handler) {
    handlers_.emplace_back(event, std::move(handler));
}

void AdNetwork::loadInterstitial() {
    ++loadRequests_;
    // Drawn before the outcome is known, so each load takes its latency from the sequence
    // whichever way it ends.
    const double after = latency();
    if (!initialised_) {
        const AdError error{kNotInitialisedCode, "SDK not initialised"};
        postEvent(after, InterstitialEvent::LoadFailed, &error);
        return;
    }
    if (!loadFailures_.empty()) {
        // Copied, since the erase below destroys the element.
        const AdError error = loadFailures_.front();
        loadFailures_.erase(loadFailures_.begin());
        postEvent(after, InterstitialEvent::LoadFailed, &error);
        return;
    }
    if (!chance(settings_.fillRate)) {
        const AdError error{kNoFillCode, "No fill"};
        postEvent(after, InterstitialEvent::LoadFailed, &error);
        return;
    }
    // loaded_ stays false until this event is delivered; a show made right after the load still
    // fails with kNothingLoadedCode.
    postEvent(after, InterstitialEvent::Ready);
}

void AdNetwork::showInterstitial() {
    if (open_) {
        const AdError error{kAlreadyShowingCode, "An interstitial is showing"};
        postEvent(0.0, InterstitialEvent::ShowFailed, &error);
        return;
    }
    if (!loaded_) {
        const AdError error{kNothingLoadedCode, "No interstitial loaded"};
        postEvent(0.0, InterstitialEvent::ShowFailed, &error);
        return;
    }
    // The ad is spent before the failure checks, so a show that fails below needs a new load as
    // well.
    loaded_ = false;
    if (!showFailures_.empty()) {
        const AdError error = showFailures_.front();
        showFailures_.erase(showFailures_.begin());
        postEvent(0.0, InterstitialEvent::ShowFailed, &error);
        return;
    }
    if (chance(settings_.showFailRate)) {
        const AdError error{kShowFailedCode, "Show failed"};
        postEvent(0.0, InterstitialEvent::ShowFailed, &error);
        return;
    }
    openCard();
}

void AdNetwork::loadBanner(BannerPosition position) {
    if (!initialised_) {
        info("banner not loaded: not initialised");
        return;
    }
    // One banner at a time: a new load takes the old one down and answers for itself.
    if (bannerShown_) destroyBanner();
    // Gives this load its own number. If a second load is made before the first answers, the
    // numbers are 1 and 2, and deliver drops answer 1 because bannerRequest_ is already 2.
    ++bannerRequest_;
    bannerPosition_ = position;
    Queued item{};
    item.kind = chance(settings_.fillRate) ? Queued::Kind::BannerShown : Queued::Kind::BannerFailed;
    item.bannerRequest = bannerRequest_;
    post(latency(), item);
}

void AdNetwork::destroyBanner() {
    ++bannerRequest_;  // a load still on its way shows nothing
    if (!bannerShown_) return;
    bannerShown_ = false;
    bannerDrawn_ = false;
    clearLayer(kBannerLayer);
}

// --- the main loop ---------------------------------------------------------------------------

void AdNetwork::advance(double realSeconds) {
    now_ += std::max(0.0, realSeconds);
    // The card runs before due items are counted, so a click or close it posts with no delay goes
    // out in this same pass.
    if (open_) runCard(realSeconds);
    // What comes due now; whatever a handler posts waits for the next pass.
    size_t due = 0;
    while (due < queue_.size() && queue_[due].due <= now_) ++due;
    if (due == 0) {
        // Needed with nothing due as well, because the screen may have changed size since the last
        // drawing.
        if (bannerShown_) drawBanner();
        return;
    }
    // Due items leave the queue before a handler runs, since a handler that posts would change
    // queue_ during the walk.
    std::vector<Queued> batch(queue_.begin(), queue_.begin() + static_cast<ptrdiff_t>(due));
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<ptrdiff_t>(due));
    for (const Queued& item : batch) deliver(item);
    if (bannerShown_) drawBanner();
}

void AdNetwork::deliver(const Queued& item) {
    if (item.kind != Queued::Kind::Interstitial) {
        if (item.bannerRequest != bannerRequest_) return;  // replaced or destroyed since
        if (item.kind == Queued::Kind::BannerFailed) {
            info("banner failed to load: No fill");
            return;
        }
        bannerShown_ = true;
        ++bannersShown_;
        // Forces a fresh drawing even if the screen size is the one last drawn for.
        bannerDrawn_ = false;
        info(std::string("banner shown at the ") +
             (bannerPosition_ == BannerPosition::Top ? "top" : "bottom"));
        return;
    }
    // A copy changes nothing of the network's own state: it is the same news again.
    if (!item.copy) {
        // Set before the handlers run, so a Ready handler can call showInterstitial straight away.
        if (item.event == InterstitialEvent::Ready) loaded_ = true;
        if (item.event == InterstitialEvent::Opened) ++interstitialsShown_;
    }
    // Handlers may subscribe more while they run: walk by index over those there now.
    const size_t count = handlers_.size();
    for (size_t i = 0; i < count; ++i) {
        if (handlers_[i].first != item.event) continue;
        // Copied, because a subscribe inside the handler can reallocate handlers_ and destroy the
        // function while it runs.
        const Handler handler = handlers_[i].second;
        handler(item.hasError ? &item.error : nullptr);
    }
}

void AdNetwork::openCard() {
    open_ = true;
    openFor_ = 0.0;
    drawCard();
    // Both events share one due time, so posting order alone puts Opened first.
    postEvent(0.0, InterstitialEvent::Opened);
    postEvent(0.0, InterstitialEvent::ShowSucceeded);
}

void AdNetwork::closeInterstitial() {
    // Closing twice posts no second Closed.
    if (!open_) return;
    open_ = false;
    clearLayer(kCardLayer);
    postEvent(0.0, InterstitialEvent::Closed);
}

void AdNetwork::runCard(double realSeconds) {
    openFor_ += std::max(0.0, realSeconds);
    if (world_) {
        const CardLayout layout = cardLayout();
        for (const Touch& t : world_->service<InputSystem>().touches()) {
            if (t.phase != TouchPhase::Began) continue;
            // Until the countdown ends the corner is ordinary card: with a countdown of 3, a touch
            // there at 2.9 s counts as a click.
            if (openFor_ >= settings_.countdown && layout.close.contains(t.position)) {
                closeInterstitial();
                return;
            }
            postEvent(0.0, InterstitialEvent::Clicked);
        }
    }
    if (settings_.autoClose > 0.0 && openFor_ >= settings_.autoClose) {
        // Each closing path returns at once; reaching drawCard would put the cleared layer back.
        closeInterstitial();
        return;
    }
    if (openFor_ >= settings_.maxOpen) {
        info("the interstitial closed itself after " + std::to_string(settings_.maxOpen) + " s");
        closeInterstitial();
        return;
    }
    drawCard();
}

// --- drawing ---------------------------------------------------------------------------------

AdNetwork::CardLayout AdNetwork::cardLayout() const {
    Vec2 screen{static_cast<float>(Device::kHeadlessWidth),
                static_cast<float>(Device::kHeadlessHeight)};
    if (world_) screen = world_->service<UiSystem>().screenSize();
    // Sizes follow the shorter side. On 1280 by 720 the unit is 72, so the close button is a 72
    // pixel square from x 1193.6 and y 633.6, near the top right as y grows upwards.
    const float unit = std::min(screen.x, screen.y) / 10.0f;
    CardLayout layout;
    layout.screen = {{0.0f, 0.0f}, screen};
    layout.panel = {{screen.x * 0.15f, screen.y * 0.2f}, {screen.x * 0.85f, screen.y * 0.8f}};
    layout.close = {{screen.x - unit * 1.2f, screen.y - unit * 1.2f},
                    {screen.x - unit * 0.2f, screen.y - unit * 0.2f}};
    return layout;
}

void AdNetwork::drawCard() {
    if (!world_) return;
    const CardLayout layout = cardLayout();
    const float unit = layout.close.height();
    ScreenLayer card;
    card.boxes.push_back({layout.screen, kCardFill, "", unit * 0.4f, {}});
    card.boxes.push_back({layout.panel, kCardPanel, "Advertisement", unit * 0.6f, {}});
    const double left = settings_.countdown - openFor_;
    if (left > 0.0) {
        // Rounded up so the count doesn't show 0: 2.1 s left reads 3 and 0.2 s reads 1. The X
        // comes exactly when runCard starts to accept the close touch.
        const int seconds = static_cast<int>(std::ceil(left));
        card.boxes.push_back(
            {layout.close, kCardFill, std::to_string(seconds), unit * 0.5f, kCloseFill});
    } else {
        card.boxes.push_back({layout.close, kCloseFill, "X", unit * 0.6f, kDark});
    }
    world_->service<UiSystem>().setScreenLayer(kCardLayer, std::move(card));
}

UiRect AdNetwork::bannerRect(Vec2 screen, float dpi, BannerPosition position) {
    // Pixels per point, or 1 when the density is unknown. At 320 dpi it is 2, so the banner is 640
    // by 100 pixels and on a 1080 wide screen starts at x 220.
    const float perPoint = dpi > 0.0f ? dpi / kPointsPerInch : 1.0f;
    const float width = std::min(screen.x, kBannerWidth * perPoint);
    const float height = std::min(screen.y, kBannerHeight * perPoint);
    const float left = std::round((screen.x - width) * 0.5f);
    const float bottom = position == BannerPosition::Top ? screen.y - height : 0.0f;
    return {{left, bottom}, {left + width, bottom + height}};
}

void AdNetwork::drawBanner() {
    if (!world_) return;
    UiSystem& ui = world_->service<UiSystem>();
    // Drawn again only when the screen changes: nothing of it moves.
    if (bannerDrawn_ && bannerScreen_ == ui.screenSize()) return;
    bannerDrawn_ = true;
    bannerScreen_ = ui.screenSize();
    const UiRect rect = bannerRect(bannerScreen_, world_->service<Device>().dpi(), bannerPosition_);
    ScreenLayer strip;
    strip.boxes.push_back({rect, kBannerFill, "Ad banner", rect.height() * 0.45f, kDark});
    ui.setScreenLayer(kBannerLayer, std::move(strip));
}

void AdNetwork::clearLayer(const char* name) {
    if (!world_) return;
    if (UiSystem* ui = world_->findService<UiSystem>()) ui->clearScreenLayer(name);
}

}  // namespace rf
