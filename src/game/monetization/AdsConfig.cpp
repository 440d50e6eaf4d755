/*
 * Holds the ad settings the rest of the ads code reads and fills them from the app's settings. The
 * values start as built-in defaults; the first load checks each setting on its own, so a bad one
 * is logged and blanked without touching the other. A setting that is absent keeps whatever value
 * was there before.
 */
#include "game/monetization/AdsConfig.h"

#include <algorithm>

#include "platform/core/World.h"
#include "platform/input/Device.h"

namespace game {

std::vector<NetworkType> AdsConfig::NetWorks() {
    // The order is deliberate data, not the enum's: by number it runs 3, 2, 6, 4, 1, 0, and 5 is
    // not in it.
    return {NetworkType::SocialNet, NetworkType::PlexaAd,    NetworkType::Mediation,
            NetworkType::AppNet,    NetworkType::ClassicNet, NetworkType::CustomeAds};
}

bool AdsConfig::isMediationKey(std::string_view key) {
    return key.size() == kMediationKeyLength && std::all_of(key.begin(), key.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

void AdsConfig::reset() {
    MediationKey = kDefaultMediationKey;
    bannerPosition = rf::BannerPosition::Top;
    privacyLink.clear();
    loaded_ = false;
}

void AdsConfig::load(rf::World& world) {
    if (loaded_) return;
    // Set before the checks, so a bad setting is logged once and not again on every later call.
    loaded_ = true;
    const rf::Device& device = world.service<rf::Device>();
    if (const rf::Json* key = device.appSetting(kKeySetting)) {
        if (key->is_string() && isMediationKey(key->get_ref<const std::string&>())) {
            MediationKey = key->get<std::string>();
        } else {
            MediationKey.clear();
            world.log().error(device.appFile() + ": \"" + kKeySetting +
                              "\" must be 8 lower-case hexadecimal digits; ads are off");
        }
    }
    if (const rf::Json* link = device.appSetting(kPrivacySetting)) {
        // This text survives only when the value is not a string: the URL check, which can replace
        // it, is then skipped.
        std::string why = "it is not a string";
        const bool text = link->is_string();
        const std::string value = text ? link->get<std::string>() : std::string();
        if (text && value.empty()) {
            privacyLink.clear();
        } else if (text && rf::Device::isOpenableUrl(value, &why)) {
            privacyLink = value;
        } else {
            privacyLink.clear();
            world.log().error(device.appFile() + ": \"" + kPrivacySetting +
                              "\" must be an https address or empty (" + why +
                              "); the privacy link opens nothing");
        }
    }
}

}  // namespace game
