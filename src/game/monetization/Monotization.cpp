/*
 * Turns four static ad requests into named messages for one scene object, with pass doing the work
 * for each of them.
 */
#include "game/monetization/Monotization.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace game {

// The operation is only the text for the log, written even when the object is absent; the message
// is what gets delivered, so LoadAds sends "LoadAd".
void Monotization::pass(rf::World& world, const char* operation, const char* message) {
    world.log().info(std::string("Monotization: ") + operation);
    if (rf::Object* ads = world.findByName(kAdsControllerName)) {
        world.deliver(*ads, message, {}, true);
    }
}

void Monotization::LoadAds(rf::World& world) {
    pass(world, "LoadAds", "LoadAd");
}

void Monotization::ShowAds(rf::World& world) {
    pass(world, "ShowAds", "ShowAd");
}

void Monotization::ShowBannerAd(rf::World& world) {
    pass(world, "ShowBannerAd", "ShowBannerAd");
}

void Monotization::HideBannerAd(rf::World& world) {
    pass(world, "HideBannerAd", "HideBannerAd");
}

}  // namespace game
