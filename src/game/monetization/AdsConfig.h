#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdk/AdNetwork.h"

namespace rf {
class World;
}

namespace game {

// The ad networks the game was once meant to mediate; every one maps to the single
// interstitial adapter (NetworkFactory).
enum class NetworkType : int32_t {
    CustomeAds = 0,
    ClassicNet = 1,
    PlexaAd = 2,
    SocialNet = 3,
    AppNet = 4,
    Orgy = 5,
    Mediation = 6,
};

// The ads' configuration, class-wide. The application key and the privacy link come from
// app.json ("adsApplicationKey", "privacyLink"), read and checked once by load(): a bad key is
// logged and leaves the key empty, which keeps the ad network off; a bad link is logged and
// leaves it empty, which opens nothing.
class AdsConfig {
public:
    static constexpr const char* kDefaultMediationKey = "5b7e19d0";
    static constexpr size_t kMediationKeyLength = 8;
    static constexpr const char* kKeySetting = "adsApplicationKey";
    static constexpr const char* kPrivacySetting = "privacyLink";

    static inline std::string MediationKey = kDefaultMediationKey;
    static inline rf::BannerPosition bannerPosition = rf::BannerPosition::Top;
    static inline std::string privacyLink;

    static std::vector<NetworkType> NetWorks();

    // Once per process (again after reset); the app's settings through the world's Device.
    static void load(rf::World& world);
    static bool loaded() { return loaded_; }
    // 8 lower-case hexadecimal digits.
    static bool isMediationKey(std::string_view key);
    // The built-in values, not yet loaded. Tests only.
    static void reset();

private:
    static inline bool loaded_ = false;
};

}  // namespace game
