/*
 * Drives the ad network for the game and turns its events into state that can be polled. LoadAds
 * asks for an interstitial, the Ready event marks one as held, and ShowAds hands it over and
 * clears the mark. The handlers are plain lambdas that find the adapter through the static
 * _instance, so they must be subscribed just once. The banner classes use the same network and
 * rely on the interstitial adapter to initialise it.
 */
#include "game/monetization/N_Mediation.h"

#include <string>

#include "game/monetization/AdsConfig.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace game {

namespace {

constexpr const char* kPrefix = "plexa-script: I got ";

// The adapter has no world of its own: it writes to the log of the world the network serves.
void note(const std::string& line) {
    if (rf::Log* log = rf::AdNetwork::shared().log()) log->info(line);
}

}  // namespace

// The adapter is stored before ini() runs because the event handlers look it up through _instance
// and drop an event while that is null.
N_Mediation& N_Mediation::Instance() {
    if (!_instance) {
        _instance = std::make_unique<N_Mediation>();
        _instance->ini();
    }
    return *_instance;
}

bool N_Mediation::interstitialOpen() {
    return rf::AdNetwork::shared().interstitialOpen();
}

void N_Mediation::ini() {
    rf::AdNetwork::shared().initialise(AdsConfig::MediationKey);
    if (!subscribed_) subscribe();
}

// Once per adapter: a second initialisation only initialises again. The rewarded handler is
// never subscribed.
void N_Mediation::subscribe() {
    subscribed_ = true;
    using E = rf::InterstitialEvent;
    rf::AdNetwork& ads = rf::AdNetwork::shared();
    // The handlers reach the adapter through _instance: a test may replace it.
    ads.subscribe(E::Ready, [](const rf::AdError*) {
        if (_instance) _instance->InterstitialAdReadyEvent();
    });
    ads.subscribe(E::LoadFailed, [](const rf::AdError* e) {
        // An event that comes without details is passed on as a default AdError, so the handler
        // can take a reference and needs no null check.
        if (_instance) _instance->InterstitialAdLoadFailedEvent(e ? *e : rf::AdError{});
    });
    ads.subscribe(E::ShowSucceeded, [](const rf::AdError*) {
        if (_instance) _instance->InterstitialAdShowSucceededEvent();
    });
    ads.subscribe(E::ShowFailed, [](const rf::AdError* e) {
        if (_instance) _instance->InterstitialAdShowFailedEvent(e ? *e : rf::AdError{});
    });
    ads.subscribe(E::Clicked, [](const rf::AdError*) {
        if (_instance) _instance->InterstitialAdClickedEvent();
    });
    ads.subscribe(E::Opened, [](const rf::AdError*) {
        if (_instance) _instance->InterstitialAdOpenedEvent();
    });
    ads.subscribe(E::Closed, [](const rf::AdError*) {
        if (_instance) _instance->InterstitialAdClosedEvent();
    });
}

// Asks for nothing while an interstitial is held. The old failure is cleared before the request,
// so that a failure reported from within the call is not wiped out afterwards.
void N_Mediation::LoadAds() {
    if (hasad) return;
    errorcode = 0;
    rf::AdNetwork::shared().loadInterstitial();
}

// The request itself uses up the held interstitial: hasad goes false whatever comes of the show,
// and the ShowFailed handler only logs. Another show needs a new LoadAds and its Ready event.
void N_Mediation::ShowAds() {
    if (!hasad) return;
    ++showsRequested_;
    rf::AdNetwork::shared().showInterstitial();
    hasad = false;
}

void N_Mediation::InterstitialAdReadyEvent() {
    hasad = true;
    note(std::string(kPrefix) + "InterstitialAdReadyEvent");
}

// The network's own code goes to the log alone. With a code of 7, the log says 7 while errorcode
// becomes -1, the value hasError() tests for.
void N_Mediation::InterstitialAdLoadFailedEvent(const rf::AdError& error) {
    note(std::string(kPrefix) + "InterstitialAdLoadFailedEvent, code: " +
         std::to_string(error.code) + ", description : " + error.description);
    errorcode = kLoadFailed;
}

void N_Mediation::InterstitialAdShowSucceededEvent() {
    note(std::string(kPrefix) + "InterstitialAdShowSucceededEvent");
}

void N_Mediation::InterstitialAdShowFailedEvent(const rf::AdError& error) {
    note(std::string(kPrefix) + "InterstitialAdShowFailedEvent, code :  " +
         std::to_string(error.code) + ", description : " + error.description);
}

void N_Mediation::InterstitialAdClickedEvent() {
    note(std::string(kPrefix) + "InterstitialAdClickedEvent");
}

void N_Mediation::InterstitialAdOpenedEvent() {
    note(std::string(kPrefix) + "InterstitialAdOpenedEvent");
}

void N_Mediation::InterstitialAdClosedEvent() {
    note(std::string(kPrefix) + "InterstitialAdClosedEvent");
}

void N_Mediation::InterstitialAdRewardedEvent() {
    note(std::string(kPrefix) + "InterstitialAdRewardedEvent");
}

// Both arguments are ignored. The reference is to the process-wide adapter, so the caller does not
// own it.
IAds& NetworkFactory::Network(NetworkType, rf::Object*) {
    return N_Mediation::Instance();
}

N_Mediation_Banner& N_Mediation_Banner::Instance() {
    if (!_instance) _instance = std::make_unique<N_Mediation_Banner>();
    return *_instance;
}

// Initialisation lives in the interstitial adapter, so the banner goes through it before loading.
// Each call initialises the network again, and subscribed_ keeps the handlers from being added
// twice.
void N_Mediation_Banner::ShowBanner() {
    N_Mediation::Instance().ini();
    rf::AdNetwork::shared().loadBanner(AdsConfig::bannerPosition);
}

void N_Mediation_Banner::HideBanner() {
    rf::AdNetwork::shared().destroyBanner();
}

void banner::onFirstFrame() {
    N_Mediation_Banner::Instance().ShowBanner();
}

void banner::onDestroy() {
    N_Mediation_Banner::Instance().HideBanner();
}

// Left empty because the component exposes no state and no operations.
void banner::describe(rf::TypeBuilder<banner>&) {}

}  // namespace game
