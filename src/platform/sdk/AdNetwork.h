#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Random.h"
#include "platform/ui/Widget.h"

namespace rf {

class Log;
class World;

enum class BannerPosition : int32_t { Top = 1, Bottom = 2 };

// An ad network's answer to a request that did not work.
struct AdError {
    int32_t code = 0;
    std::string description;
};

enum class InterstitialEvent : uint8_t {
    Ready,
    LoadFailed,
    ShowSucceeded,
    ShowFailed,
    Clicked,
    Opened,
    Closed,
    Rewarded,
    Count
};
const char* interstitialEventName(InterstitialEvent event);

// How the simulated network behaves. Latencies are real seconds (the clock the network runs
// on stands neither for a pause nor for the game's time scale).
struct AdNetworkSettings {
    float fillRate = 1.0f;      // share of loads (interstitial and banner) that fill
    float showFailRate = 0.0f;  // share of shows that fail
    double minLatency = 0.5;    // a load's answer comes after a time drawn from this range
    double maxLatency = 0.5;
    bool duplicateEvents = false;  // every event comes twice, the copy a little later
    double duplicateDelay = 0.25;  // the latest the copy comes after the first (real seconds)
    // An open interstitial: its close button shows after the countdown; a simulated viewer
    // closes it after autoClose seconds (0: the viewer waits for the player); it closes
    // itself after maxOpen whatever happens, so nothing is stuck behind it.
    double countdown = 3.0;
    double autoClose = 0.0;
    double maxOpen = 30.0;
};

// A stand-in for an advertising network's SDK, one per process like the real thing: initialise
// with an application key, load and show interstitials with their events, load, show and
// destroy a banner at an edge. Seeded and configurable: fill rate, latency, failures with
// their codes and texts, duplicate and late events. Events are queued and delivered on the
// main loop (advance), never inside the call that caused them, to the handlers subscribed.
//
// An open interstitial is a full-screen card (a countdown, then a close button) the UI draws
// over the game; while it is open the engine suspends the game as an app in the background is
// (no frame of it runs, time stands) and the card takes the input. A banner is a strip at its
// edge, one at a time; a second load replaces the first.
class AdNetwork {
public:
    static constexpr int32_t kNotInitialisedCode = 501;
    static constexpr int32_t kNoFillCode = 509;
    static constexpr int32_t kNothingLoadedCode = 520;
    static constexpr int32_t kAlreadyShowingCode = 521;
    static constexpr int32_t kShowFailedCode = 522;
    static constexpr size_t kMaxQueued = 256;
    static constexpr const char* kCardLayer = "ads.interstitial";
    static constexpr const char* kBannerLayer = "ads.banner";
    // The standard banner, in points (160 per inch).
    static constexpr float kBannerWidth = 320.0f;
    static constexpr float kBannerHeight = 50.0f;

    using Handler = std::function<void(const AdError*)>;

    static AdNetwork& shared();

    // The world whose log the network writes to, whose input the card reads and whose UI
    // shows it; null detaches (only the world attached last can detach itself).
    void attach(World* world);
    void detach(World& world);
    // Back to a fresh process: nothing initialised, loaded, shown or subscribed, default
    // settings, seed 0. Tests only.
    void reset(uint64_t seed = 0);

    // The log of the world attached; null when none is.
    Log* log() const;

    AdNetworkSettings& settings() { return settings_; }
    void seed(uint64_t value) { random_.seed(value); }
    // The next load (or show) fails with this code and text, whatever the rates say.
    void failNextLoad(AdError error);
    void failNextShow(AdError error);

    // --- the SDK's operations --------------------------------------------------------------
    // A second initialisation is a no-op; an empty key initialises nothing.
    void initialise(std::string_view appKey);
    bool initialised() const { return initialised_; }
    void subscribe(InterstitialEvent event, Handler handler);
    void loadInterstitial();
    void showInterstitial();
    void loadBanner(BannerPosition position);
    void destroyBanner();

    // --- the main loop ---------------------------------------------------------------------
    // Moves the network's clock on and delivers what is due; runs the open card (countdown,
    // input, closing).
    void advance(double realSeconds);
    bool interstitialOpen() const { return open_; }
    // Closes the open card, as its close button does.
    void closeInterstitial();

    // --- what happened, for tests and scripts ------------------------------------------------
    bool interstitialLoaded() const { return loaded_; }
    bool bannerShown() const { return bannerShown_; }
    BannerPosition bannerPosition() const { return bannerPosition_; }
    uint64_t loadRequests() const { return loadRequests_; }
    uint64_t interstitialsShown() const { return interstitialsShown_; }
    uint64_t bannersShown() const { return bannersShown_; }
    size_t queuedEvents() const { return queue_.size(); }
    // Where the card's close button is now (screen pixels from the bottom left).
    UiRect closeButtonRect() const { return cardLayout().close; }
    // Where the banner is on a screen of this size, in pixels from the bottom left.
    static UiRect bannerRect(Vec2 screen, float dpi, BannerPosition position);

private:
    AdNetwork() = default;

    struct Queued {
        double due = 0.0;
        uint64_t order = 0;
        enum class Kind : uint8_t { Interstitial, BannerShown, BannerFailed } kind;
        InterstitialEvent event = InterstitialEvent::Ready;
        AdError error;
        bool hasError = false;
        bool copy = false;           // a duplicate of an event already posted
        uint64_t bannerRequest = 0;  // which banner load a banner answer belongs to
    };

    struct CardLayout {
        UiRect screen;
        UiRect panel;
        UiRect close;
    };

    CardLayout cardLayout() const;
    void post(double delay, Queued item);
    void postEvent(double delay, InterstitialEvent event, const AdError* error = nullptr);
    void deliver(const Queued& item);
    double latency();
    bool chance(float rate);
    void openCard();
    void runCard(double realSeconds);
    void drawCard();
    void drawBanner();
    void clearLayer(const char* name);
    void info(const std::string& text) const;

    AdNetworkSettings settings_;
    Random random_;
    World* world_ = nullptr;
    double now_ = 0.0;
    uint64_t order_ = 0;
    std::deque<Queued> queue_;
    std::vector<std::pair<InterstitialEvent, Handler>> handlers_;
    bool initialised_ = false;
    std::string appKey_;
    bool loaded_ = false;
    std::vector<AdError> loadFailures_;
    std::vector<AdError> showFailures_;
    bool open_ = false;
    double openFor_ = 0.0;
    uint64_t bannerRequest_ = 0;
    bool bannerShown_ = false;
    Vec2 bannerScreen_;
    bool bannerDrawn_ = false;
    BannerPosition bannerPosition_ = BannerPosition::Top;
    uint64_t loadRequests_ = 0;
    uint64_t interstitialsShown_ = 0;
    uint64_t bannersShown_ = 0;
};

}  // namespace rf
