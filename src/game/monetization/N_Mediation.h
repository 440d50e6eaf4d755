#pragma once

#include <cstdint>
#include <memory>

#include "game/monetization/AdsConfig.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/TypeRegistry.h"
#include "platform/sdk/AdNetwork.h"

namespace rf {
class Object;
}

namespace game {

// An interstitial network's adapter, as the ads controller drives it.
class IAds {
public:
    virtual ~IAds() = default;
    virtual void ini() = 0;
    virtual void LoadAds() = 0;
    virtual void ShowAds() = 0;
    virtual bool IsAviableIntersitial() = 0;
};

// The interstitial adapter, one per process: initialises the ad network with the application
// key, asks it for interstitials and shows a held one, and turns its events into two facts the
// controller reads: an interstitial is held (hasad), the last load failed (errorcode -1). It
// never retries on its own.
class N_Mediation : public IAds {
public:
    static constexpr int32_t kLoadFailed = -1;

    static inline std::unique_ptr<N_Mediation> _instance;

    bool hasad = false;
    int32_t errorcode = 0;

    // Creates, stores, then initialises the adapter on first use.
    static N_Mediation& Instance();

    void ini() override;
    void LoadAds() override;
    void ShowAds() override;
    bool IsAviableIntersitial() override { return hasad; }
    bool hasError() const { return errorcode == kLoadFailed; }

    // Interstitials handed to the network to show, ever: what a delayed show compares.
    uint64_t showsRequested() const { return showsRequested_; }
    // Whether the network has an interstitial open over the game now.
    static bool interstitialOpen();

    void InterstitialAdReadyEvent();
    void InterstitialAdLoadFailedEvent(const rf::AdError& error);
    void InterstitialAdShowSucceededEvent();
    void InterstitialAdShowFailedEvent(const rf::AdError& error);
    void InterstitialAdClickedEvent();
    void InterstitialAdOpenedEvent();
    void InterstitialAdClosedEvent();
    void InterstitialAdRewardedEvent();

private:
    void subscribe();

    bool subscribed_ = false;
    uint64_t showsRequested_ = 0;
};

// Every network type maps to the one interstitial adapter.
class NetworkFactory {
public:
    static IAds& Network(NetworkType type, rf::Object* host);
};

class Ibanner {
public:
    virtual ~Ibanner() = default;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
};

// The banner adapter, one per process.
class N_Mediation_Banner : public Ibanner {
public:
    static inline std::unique_ptr<N_Mediation_Banner> _instance;

    static N_Mediation_Banner& Instance();

    void ShowBanner() override;
    void HideBanner() override;
};

// Shows the banner for as long as its object lives.
class banner : public rf::Component {
public:
    void onFirstFrame();
    void onDestroy();

    static void describe(rf::TypeBuilder<banner>& t);
};

}  // namespace game
