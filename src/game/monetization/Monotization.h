#pragma once

namespace rf {
class World;
}

namespace game {

// The one door to advertising: every call is passed by name to the scene's "AdsController"
// object, searched for anew each time, whose controller drives the ad adapters. A scene
// without one shows no ads; one whose object has no component taking the message logs an
// error.
class Monotization {
public:
    static constexpr const char* kAdsControllerName = "AdsController";

    static void LoadAds(rf::World& world);
    static void ShowAds(rf::World& world);
    static void ShowBannerAd(rf::World& world);
    static void HideBannerAd(rf::World& world);

private:
    static void pass(rf::World& world, const char* operation, const char* message);
};

}  // namespace game
